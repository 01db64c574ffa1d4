// docs/inputs.md against the programs' own key tables: every key a section
// reader accepts is documented with its type, and the document names no key
// that no program reads. The "read by" column of a section names only that
// section's programs, a serial program always with its MPI twin (one
// settings code), and every program that reads the coupling file for each
// key of the coupling-file reader. With the transport road's union of
// config.txt keys the config.txt table is held against it in the same way,
// programs included.
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "quask/fcprog/settings.hpp"
#include "quask/namelist.hpp"
#include "quask/test_support.hpp"
#include "quask/tvcf/core/inputfile.hpp"
#include "quask/tvcf/ic/ic_inputfile.hpp"
#include "quask/tvcf/isc/settings.hpp"
#if __has_include("quask/transport/config_keys.hpp")
#include "quask/transport/config_keys.hpp"
#define QUASK_HAVE_CONFIG_KEY_UNION 1
#endif

namespace {

namespace ts = quask::test_support;
using quask::fortran::KeyDef;
using quask::fortran::KeyTable;

// One documented row: its key names (a row may document several keys
// written alike, e.g. `vector_a`, `vector_b`, `vector_c`) and its cells.
struct DocRow {
  std::vector<std::string> keys;
  std::vector<std::string> cells;
};

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The backticked words of a cell.
std::vector<std::string> backticked(const std::string& cell) {
  std::vector<std::string> out;
  for (std::size_t p = cell.find('`'); p != std::string::npos; p = cell.find('`', p)) {
    const auto q = cell.find('`', p + 1);
    if (q == std::string::npos) break;
    out.push_back(cell.substr(p + 1, q - p - 1));
    p = q + 1;
  }
  return out;
}

// The table rows under the heading "## `<section>`" (up to the next "## ").
std::vector<DocRow> doc_rows(const std::string& doc, const std::string& section) {
  const std::string heading = "## `" + section + "`\n";
  const auto start = doc.find(heading);
  EXPECT_NE(start, std::string::npos) << "no heading for " << section;
  if (start == std::string::npos) return {};
  const auto end = doc.find("\n## ", start + heading.size());
  std::istringstream in(doc.substr(start, end == std::string::npos ? end : end - start));
  std::vector<DocRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("| `", 0) != 0) continue;
    DocRow row;
    std::string cell;
    std::istringstream cells(line.substr(1));
    while (std::getline(cells, cell, '|')) row.cells.push_back(trim(cell));
    row.keys = backticked(row.cells.at(0));
    rows.push_back(row);
  }
  return rows;
}

// The type column as the document writes it for a key of the table.
std::string type_word(const KeyDef& k) {
  using T = KeyDef::Type;
  if (k.count > 1) {
    return "array of " + std::to_string(k.count) + (k.type == T::Real ? " reals" : " integers");
  }
  switch (k.type) {
    case T::Int32: return "integer";
    case T::Int64: return "integer (64-bit)";
    case T::Real: return "real";
    case T::Logical: return "logical";
    case T::Text: return "text (" + std::to_string(k.length) + ")";
  }
  return "?";
}

// Compares one section's documented rows with the reader's key table.
void expect_section_matches(const std::string& doc, const std::string& section,
                            const KeyTable& table) {
  SCOPED_TRACE(section);
  std::map<std::string, std::string> documented;  // key -> type column
  for (const DocRow& row : doc_rows(doc, section)) {
    ASSERT_EQ(row.keys.size(), 1u) << row.cells.at(0);
    ASSERT_GE(row.cells.size(), 6u) << row.cells.at(0);
    EXPECT_TRUE(documented.emplace(row.keys[0], row.cells[1]).second)
        << row.keys[0] << " is documented twice";
  }
  for (const KeyDef& k : table.keys()) {
    const auto it = documented.find(k.name);
    if (it == documented.end()) {
      ADD_FAILURE() << k.name << " is read but not documented";
      continue;
    }
    EXPECT_EQ(it->second, type_word(k)) << k.name;
    documented.erase(it);
  }
  for (const auto& [name, type] : documented) {
    ADD_FAILURE() << name << " is documented but no program reads it";
  }
}

// The programs of one control-file section as the "read by" column names
// them.
struct SectionPrograms {
  // Correlation programs, serial and MPI: they share the settings and the
  // coupling-file reader, so a key acts on both or on neither.
  std::vector<std::pair<std::string, std::string>> twins;
  // Programs of the section outside a twin: the spectrum program, which
  // reads the coupling file again, or a program on its own.
  std::vector<std::string> others;
  bool spectrum_reads_coupling_file = false;
};

// The keys of a section that the coupling-file reader reads (dsfile and the
// settings it applies while reading, in every family of the suite): each
// acts on every program that reads the coupling file, be it only on the mode
// tables of its log or by the reader's refusals.
const std::set<std::string> kCouplingReaderKeys = {
    "dsfile", "ead",   "dushin", "samemode", "samefreq", "samed", "freqscale",
    "dscale", "mode",  "dmin",   "dd",       "n3all",    "scalemode"};

// The programs a "read by" cell names: "none" gives an empty set.
std::set<std::string> read_by_programs(const std::string& cell) {
  std::set<std::string> out;
  if (cell == "none") return out;
  std::istringstream words(cell);
  for (std::string w; std::getline(words, w, ',');) out.insert(trim(w));
  return out;
}

void expect_read_by_matches(const std::string& doc, const std::string& section,
                            const SectionPrograms& p) {
  SCOPED_TRACE(section);
  std::set<std::string> known(p.others.begin(), p.others.end());
  for (const auto& [serial, mpi] : p.twins) known.insert({serial, mpi});
  for (const DocRow& row : doc_rows(doc, section)) {
    ASSERT_GE(row.cells.size(), 6u) << row.cells.at(0);
    const std::string& key = row.keys.at(0);
    const std::set<std::string> by = read_by_programs(row.cells[4]);
    for (const std::string& prog : by) {
      if (!known.count(prog)) {
        ADD_FAILURE() << key << " names " << prog << ", no program of " << section;
      }
    }
    for (const auto& [serial, mpi] : p.twins) {
      if (by.count(serial) != by.count(mpi)) {
        ADD_FAILURE() << key << " names only one of " << serial << " and " << mpi;
      }
    }
    if (!kCouplingReaderKeys.count(key)) continue;
    for (const auto& [serial, mpi] : p.twins) {
      if (!by.count(serial)) {
        ADD_FAILURE() << key << " is a coupling-file key but leaves out " << serial;
      }
    }
    if (p.spectrum_reads_coupling_file) {
      for (const std::string& prog : p.others) {
        if (!by.count(prog)) {
          ADD_FAILURE() << key << " is a coupling-file key but leaves out " << prog;
        }
      }
    }
  }
}

std::string inputs_doc() { return ts::read_text(QUASK_INPUTS_DOC); }

TEST(InputsDocument, SectionKeysMatchTheReaders) {
  const std::string doc = inputs_doc();
  quask::tvcf::inputfile optical;
  quask::tvcf::init(optical);
  expect_section_matches(doc, "&spec_tvcf", quask::tvcf::spec_tvcf_keys(optical));

  quask::tvcf::inputfile isc;
  quask::tvcf::isc::init(isc);
  expect_section_matches(doc, "&isc_tvcf", quask::tvcf::isc::isc_tvcf_keys(isc));

  quask::tvcf::ic::ic_inputfile ic;
  quask::tvcf::ic::init(ic);
  expect_section_matches(doc, "&ic_tvcf", quask::tvcf::ic::ic_tvcf_keys(ic));

  quask::fcprog::InputFile sums;
  quask::fcprog::init(sums);
  expect_section_matches(doc, "&spec_sums", quask::fcprog::key_table(sums));
}

TEST(InputsDocument, ReadByNamesTheProgramsOfTheSection) {
  const std::string doc = inputs_doc();
  expect_read_by_matches(doc, "&spec_tvcf", {{{"optkern", "optkern-mpi"}}, {"optshape"}, true});
  expect_read_by_matches(doc, "&isc_tvcf", {{{"tripkern", "tripkern-mpi"}}, {"tripshape"}, true});
  expect_read_by_matches(doc, "&ic_tvcf", {{{"nradkern", "nradkern-mpi"}}, {}, false});
  expect_read_by_matches(doc, "&spec_sums", {{}, {"fcprog"}, false});
  // The coupling-file keys are keys of the section reader (a renamed key
  // would silently leave the check above).
  quask::tvcf::inputfile isc;
  quask::tvcf::isc::init(isc);
  const KeyTable table = quask::tvcf::isc::isc_tvcf_keys(isc);
  for (const std::string& key : kCouplingReaderKeys) EXPECT_NE(table.find(key), nullptr) << key;
}

// The "read by" check itself: a program of another section, a serial
// program without its MPI twin and a coupling-file key that leaves out the
// spectrum program are each reported; a correct row is not.
TEST(InputsDocument, ReadByDriftIsReported) {
  const std::string doc =
      "## `&demo`\n\n| key | type | default | unit | read by | what |\n|---|---|---|---|---|---|\n"
      "| `de` | real | 0 | - | optshape, tripshape | y |\n"
      "| `temp` | real | 0 | - | optkern | y |\n"
      "| `dscale` | real | 1 | - | optkern, optkern-mpi | y |\n"
      "| `samed` | logical | false | - | optkern, optkern-mpi, optshape | y |\n"
      "| `dstick` | logical | false | - | none | y |\n\n## next\n";
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    expect_read_by_matches(doc, "&demo", {{{"optkern", "optkern-mpi"}}, {"optshape"}, true});
  }
  std::string all;
  for (int i = 0; i < failures.size(); ++i) all += failures.GetTestPartResult(i).message();
  EXPECT_EQ(failures.size(), 3) << all;
  EXPECT_NE(all.find("de names tripshape"), std::string::npos) << all;
  EXPECT_NE(all.find("temp names only one of optkern and optkern-mpi"), std::string::npos) << all;
  EXPECT_NE(all.find("dscale is a coupling-file key but leaves out optshape"), std::string::npos)
      << all;
}

// The parser itself: a key the table lacks, a key the document lacks and a
// wrong type are each reported.
TEST(InputsDocument, DriftIsReported) {
  int a = 0;
  double b = 0;
  KeyTable table;
  table.add("alpha", a).add("beta", b);
  const std::string doc =
      "## `&demo`\n\n| key | type | default | unit | read by | what |\n|---|---|---|---|---|---|\n"
      "| `alpha` | real | 0 | - | x | y |\n| `gamma` | logical | false | - | x | y |\n\n## next\n";
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    expect_section_matches(doc, "&demo", table);
  }
  std::string all;
  for (int i = 0; i < failures.size(); ++i) all += failures.GetTestPartResult(i).message();
  EXPECT_EQ(failures.size(), 3) << all;
  EXPECT_NE(all.find("alpha"), std::string::npos);
  EXPECT_NE(all.find("beta is read but not documented"), std::string::npos);
  EXPECT_NE(all.find("gamma is documented but no program reads it"), std::string::npos);
}

// Every documented config.txt key is one key of the road's union and every
// key of the union is documented, with the same programs.
TEST(InputsDocument, ConfigKeysMatchTheTransportPrograms) {
#ifndef QUASK_HAVE_CONFIG_KEY_UNION
  GTEST_SKIP() << "the transport programs' union of config.txt keys is not built here";
#else
  const std::string doc = inputs_doc();
  std::map<std::string, std::set<std::string>> documented;
  for (const DocRow& row : doc_rows(doc, "config.txt")) {
    ASSERT_GE(row.cells.size(), 5u);
    std::set<std::string> programs;
    std::string by = row.cells[1];
    for (char& c : by) {
      if (c == ',' || c == ';' || c == '(' || c == ')') c = ' ';
    }
    std::istringstream words(by);
    for (std::string w; words >> w;) {
      if (w.rfind("ct-", 0) == 0) programs.insert(w);
    }
    for (const std::string& key : row.keys) documented[key] = programs;
  }
  for (const auto& k : quask::transport::all_config_keys()) {
    const std::string name(k.name);
    const auto it = documented.find(name);
    if (it == documented.end()) {
      ADD_FAILURE() << name << " is read but not documented";
      continue;
    }
    std::set<std::string> programs;
    std::istringstream words{std::string(k.read_by)};
    for (std::string w; words >> w;) programs.insert(w);
    EXPECT_EQ(it->second, programs) << name;
    documented.erase(it);
  }
  for (const auto& [name, programs] : documented) {
    ADD_FAILURE() << name << " is documented but no program reads it";
  }
#endif
}

}  // namespace
