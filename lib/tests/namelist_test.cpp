/*
 * Tests read_namelist and assign_key against a KeyTable that binds key names to the fields of a
 * Keys object. Keys registers each field in its constructor as a scalar, a fixed-size array with
 * its element count, or a string with a maximum length. The tests parse namelist text into the
 * table and check the fields. The error tests check that the NamelistError message names the bad
 * key or the missing group.
 */
#include "quask/namelist.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quask::fortran {
namespace {

// The presets (dmin at -1, levels at 0) let tests see which elements a read leaves alone.
struct Keys {
  double temp = 0.0;
  double dmin[2] = {-1.0, -1.0};
  int nscale = 0;
  int levels[3] = {0, 0, 0};
  std::int64_t nstep = 0;
  bool herz = false;
  std::string dsfile;
  std::string prefix;
  KeyTable table;

  // add returns the table, so the calls chain. The string lengths 12 and 500 are the limits: a
  // 13-character dsfile is refused.
  Keys() {
    table.add("temp", temp)
        .add_array("dmin", dmin, 2)
        .add("nscale", nscale)
        .add_array("levels", levels, 3)
        .add("nstep", nstep)
        .add("herz", herz)
        .add("dsfile", dsfile, 12)
        .add("prefix", prefix, 500);
  }
};

TEST(Namelist, AssignsEveryKindOfValue) {
  Keys k;
  // Text before the group is skipped, and "&SPEC" matches "spec" regardless of case. levels(2) =
  // 7, 8 starts at the second element, so levels[0] stays 0. nstep takes a value beyond 32 bits.
  read_namelist(
      "text before the group\n"
      " &SPEC\n"
      "  TEMP = 0.300000000000000E+03, nscale=4 herz = .true.\n"
      "  dsfile = 'it''s.dat'  prefix = \"../run/a b\"\n"
      "  dmin = 0.1,0.2  levels(2) = 7, 8 nstep = 12345678901\n"
      " /\n"
      "&spec temp = 1 /\n",
      "spec", k.table);
  EXPECT_EQ(k.temp, 300.0);  // the first group only
  EXPECT_EQ(k.nscale, 4);
  EXPECT_TRUE(k.herz);
  EXPECT_EQ(k.dsfile, "it's.dat");
  EXPECT_EQ(k.prefix, "../run/a b");
  EXPECT_EQ(k.dmin[0], 0.1);
  EXPECT_EQ(k.dmin[1], 0.2);
  EXPECT_EQ(k.levels[0], 0);
  EXPECT_EQ(k.levels[1], 7);
  EXPECT_EQ(k.levels[2], 8);
  EXPECT_EQ(k.nstep, 12345678901);
}

TEST(Namelist, LaterAssignmentWinsAndPartialArrays) {
  Keys k;
  // Assignments apply in order, so the second temp wins, and dmin(2) overwrites only the second
  // element set by the first dmin.
  read_namelist("&spec dmin = 0.5 temp = 1 dmin(2) = 0.25, temp = 2 /", "spec", k.table);
  EXPECT_EQ(k.temp, 2.0);
  EXPECT_EQ(k.dmin[0], 0.5);
  EXPECT_EQ(k.dmin[1], 0.25);
  // The same Keys is reused. 2*5 fills only levels[0] and levels[1], and the null value before ",
  // 3.0" keeps dmin[0] from the previous call.
  read_namelist("&spec levels = 2*5 dmin = , 3.0 /", "spec", k.table);
  EXPECT_EQ(k.levels[0], 5);
  EXPECT_EQ(k.levels[1], 5);
  EXPECT_EQ(k.levels[2], 0);
  EXPECT_EQ(k.dmin[0], 0.5);  // null value keeps the element
  EXPECT_EQ(k.dmin[1], 3.0);
}

TEST(Namelist, CommentsRunFromExclamationMarkToLineEnd) {
  Keys k;
  // A "!" inside quotes is part of the text, not a comment; a comment at the end of a line does
  // not end a value list that goes on to the next line.
  read_namelist(
      "&spec ! the group's own line\n"
      "  nscale = 4 ! not a second value\n"
      "! a whole comment line, temp = 9\n"
      "  dmin = 0.5, ! the second element follows\n"
      "         0.75\n"
      "  dsfile = 'a!b.dat'\n"
      "/\n",
      "spec", k.table);
  EXPECT_EQ(k.nscale, 4);
  EXPECT_EQ(k.temp, 0.0);
  EXPECT_EQ(k.dmin[0], 0.5);
  EXPECT_EQ(k.dmin[1], 0.75);
  EXPECT_EQ(k.dsfile, "a!b.dat");
}

TEST(Namelist, LogicalForms) {
  struct Case {
    const char* value;
    bool expected;
  };
  const Case cases[] = {{".true.", true}, {".false.", false}, {".t.", true}, {".F.", false},
                        {"T", true},      {"F", false},       {"t", true},  {".t", true}};
  for (const Case& c : cases) {
    Keys k;
    // herz starts at the opposite value, so a form that assigns nothing fails the check.
    k.herz = !c.expected;
    read_namelist(std::string("&spec herz = ") + c.value + " /", "spec", k.table);
    EXPECT_EQ(k.herz, c.expected) << c.value;
  }
}

TEST(Namelist, ErrorsNameTheKey) {
  struct Case {
    const char* text;
    const char* word;  // expected in the message
  };
  // Each case must throw, and the message must contain `word`. That word is the key for value
  // errors, and the group name when the closing slash or the group itself is missing.
  const Case cases[] = {
      {"&spec nscale = 2.0 /", "nscale"},           // an integer key given a real
      {"&spec nscale = 3000000000 /", "nscale"},    // outside 4-byte integers
      {"&spec temp = 300 K /", "temp"},             // a unit word is a second value
      {"&spec bogus = 1 /", "bogus"},               // unknown key
      {"&spec herz = 'T' /", "herz"},               // quoted text for a logical
      {"&spec herz = yes /", "herz"},               // not a logical
      {"&spec dsfile = abc.dat /", "dsfile"},       // unquoted text
      {"&spec dsfile = 'thirteen_char' /", "dsfile"},  // longer than its 12 characters
      {"&spec dmin(3) = 1 /", "dmin"},              // subscript out of range
      {"&spec dmin(0) = 1 /", "dmin"},
      {"&spec temp(1) = 1 /", "temp"},              // subscript on a scalar
      {"&spec dmin = 1,2,3 /", "dmin"},             // too many values
      {"&spec temp = 1, 2 /", "temp"},
      {"&spec temp = 1", "spec"},                   // no closing slash
      {"&other temp = 1 /", "spec"},                // group not found
      {"&spec temp 1 /", "temp"},                   // no '='
  };
  for (const Case& c : cases) {
    Keys k;
    try {
      read_namelist(c.text, "spec", k.table);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const NamelistError& e) {
      EXPECT_NE(std::string(e.what()).find(c.word), std::string::npos)
          << c.text << " -> " << e.what();
    }
  }
}

TEST(Namelist, AssignKeyAndFind) {
  Keys k;
  // assign_key takes a key, optionally with a subscript and in any case, plus value text in
  // namelist form.
  assign_key(k.table, "DMIN(2)", "0.2");
  EXPECT_EQ(k.dmin[1], 0.2);
  EXPECT_EQ(k.dmin[0], -1.0);
  assign_key(k.table, "dmin", "0.1,0.3");
  EXPECT_EQ(k.dmin[0], 0.1);
  EXPECT_EQ(k.dmin[1], 0.3);
  assign_key(k.table, "prefix", "'/abs/path'");
  EXPECT_EQ(k.prefix, "/abs/path");
  EXPECT_THROW(assign_key(k.table, "nscale", "2.0"), NamelistError);
  EXPECT_THROW(assign_key(k.table, "nscale", "2 3"), NamelistError);
  EXPECT_THROW(assign_key(k.table, "nope", "1"), NamelistError);
  // find ignores case but needs the whole name, so the prefix "her" gives nullptr.
  ASSERT_NE(k.table.find("HeRz"), nullptr);
  EXPECT_EQ(k.table.find("HeRz")->type, KeyDef::Type::Logical);
  EXPECT_EQ(k.table.find("prefix")->length, 500);
  EXPECT_EQ(k.table.find("her"), nullptr);
}

}  // namespace
}  // namespace quask::fortran
