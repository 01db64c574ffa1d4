#include "quask/section_reader.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "quask/errors.hpp"
#include "quask/test_support.hpp"
#include "quask/units.hpp"
#include "oracle/oracle_support.hpp"
#include "scratch_dir.hpp"

namespace fs = std::filesystem;

namespace quask {
namespace {

// A small settings record with a key of every kind.
struct Settings {
  double temp = 0.0;
  double emax = 0.0;
  double dt = 0.0;
  double long_key = 0.0;
  int nscale = 1;
  bool herz = false;
  std::string dsfile;
  std::string ddplfile;
  std::string logfile = "spec.log";
  double dmin[2] = {-1.0, -1.0};
  fortran::KeyTable table;

  Settings() {
    table.add("temp", temp)
        .add("emax", emax)
        .add("dt", dt)
        .add("thermal_broadening_cutoff_scale", long_key)  // 31 characters
        .add("nscale", nscale)
        .add("herz", herz)
        .add("dsfile", dsfile)
        .add("ddplfile", ddplfile)
        .add("logfile", logfile)
        .add_array("dmin", dmin, 2);
  }
};

const std::string kRule = std::string(100, '-') + "\n";
const std::string kHead = quask::test_support::conversion_report_head();

std::string section(const std::string& body) {
  return "do_spec_tvcf_ft = .true.\n&other\n temp = 1\n/\n&spec_tvcf\n" + body + "/\n";
}

// The value a key receives from a converted number: 15 significant digits.
double fifteen_digits(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.14e", x);
  return std::strtod(text, nullptr);
}

class SectionReader : public testing_support::ScratchDir {
 protected:
  void read(const std::string& body, const KeyReaderOptions& options = {}) {
    write_file("quask.inp", section(body));
    read_section_to_log("quask.inp", "&spec_tvcf", s.table, s.logfile, {}, options);
  }
  // The error text of a failing read.
  std::string failure(const std::string& text, const KeyReaderOptions& options = {}) {
    write_file("quask.inp", text);
    try {
      read_section_to_log("quask.inp", "&spec_tvcf", s.table, s.logfile, {}, options);
    } catch (const Fatal& e) {
      EXPECT_NE(e.status, 0);
      return e.what();
    }
    ADD_FAILURE() << "no error for:\n" << text;
    return {};
  }
  Settings s;
};

TEST_F(SectionReader, ReportOfTheThreeKeyExample) {
  const std::string body = "  temp = 300 K\n  dsfile = vibcouple.cart.dat\n  herz = .false.\n";
  read(body);
  const std::string temp_line = "  temp" + std::string(26, ' ') + " = " + "    0.300000000000000E+03" +
                                " au =" + "     300.00000000" + " K\n";
  EXPECT_EQ(temp_line.size(), 85u);  // 84 characters and the newline
  const std::string expected = " temp = 300 K\n dsfile = vibcouple.cart.dat\n herz = .false.\n" +
                               kHead + temp_line + "  dsfile" + std::string(24, ' ') +
                               " = vibcouple.cart.dat\n" + "  herz" + std::string(26, ' ') +
                               " = .false.\n" + kRule;
  EXPECT_EQ(read_file("spec.log"), expected);
  EXPECT_EQ(s.temp, 300.0);
  EXPECT_EQ(s.dsfile, "vibcouple.cart.dat");
  EXPECT_FALSE(s.herz);
  // no work file is left and the control file is untouched
  for (const char* work : {".input.convert", ".quask.inp", ".quask.inp_tmp"}) {
    EXPECT_FALSE(exists(work)) << work;
  }
  EXPECT_EQ(read_file("quask.inp"), section(body));
}

TEST_F(SectionReader, UnitConversion) {
  read("emax = 40000 cm-1\ndt = 0.1 FS\ntemp = 300 K\n");
  EXPECT_EQ(s.emax, std::strtod("0.182253410667204", nullptr));
  EXPECT_EQ(s.dt, fifteen_digits(0.1 / units::au2fs));
  EXPECT_EQ(s.temp, 300.0);
  const std::string log = read_file("spec.log");
  EXPECT_NE(log.find("  emax" + std::string(26, ' ') +
                     " =     0.182253410667204E+00 au =   40000.00000000 cm-1\n"),
            std::string::npos);
  EXPECT_NE(log.find(" au =       0.10000000 FS\n"), std::string::npos);
  EXPECT_NE(log.find(" au =     300.00000000 K\n"), std::string::npos);
}

// A word outside the unit table would leave the value unconverted (400
// taken as hartree): it is refused, naming the key and the accepted words.
TEST_F(SectionReader, UnknownUnitWordIsRefused) {
  const std::pair<const char*, const char*> cases[] = {
      {"emax = 400 cm^-1\n", "\"cm^-1\""},
      {"temp = 300 K extra\n", "\"K extra\""},
      {"dmin = 0.1 0.2\n", "\"0.2\""},
      {"dt = 1 nm\n", "\"nm\""},
  };
  for (const auto& [body, word] : cases) {
    const std::string message = failure(section(body));
    EXPECT_NE(message.find("unknown unit word " + std::string(word)), std::string::npos) << message;
    const std::string key = std::string(body).substr(0, std::string(body).find(' '));
    EXPECT_NE(message.find("key " + key), std::string::npos) << message;
    EXPECT_NE(message.find("a.u., au, k, cm-1, ev, fs, ps, db, debye"), std::string::npos)
        << message;
    EXPECT_FALSE(exists("spec.log"));
    std::remove(".input.convert");
  }
}

// NaN, infinities and numbers beyond the real range are refused where the
// key is read, with or without a unit word.
TEST_F(SectionReader, NonFiniteKeyValuesAreRefused) {
  // (a bare NaN or Inf begins with a letter and is refused as no number)
  const std::pair<const char*, const char*> cases[] = {
      {"temp = NaN\n", "is not a real number"},
      {"temp = Inf\n", "is not a real number"},
      {"temp = -Infinity K\n", "is not a finite number"},
      {"temp = +nan\n", "is not a finite number"},
      {"emax = 1.0d400\n", "is not a finite number"},
      {"dt = 1e305 ps\n", "is not a finite number"},
      {"dmin = 0.1,-inf\n", "is not a finite number"},
      {"dt = 1e400 fs\n", "is not a finite number"}};
  for (const auto& [body, what] : cases) {
    const std::string message = failure(section(body));
    EXPECT_NE(message.find(what), std::string::npos) << body << message;
    const std::string key = std::string(body).substr(0, std::string(body).find(' '));
    EXPECT_NE(message.find("key " + key), std::string::npos) << message;
    EXPECT_FALSE(exists("spec.log"));
    std::remove(".input.convert");
  }
  // the largest finite values still pass
  read("emax = 1e300\ntemp = 1e-300\n");
  EXPECT_EQ(s.emax, 1e300);
}

TEST_F(SectionReader, KeyValuesByType) {
  read("TEMP = 300\n"                        // key names ignore case
       "temp = 310 # a comment\n"            // the later line wins
       "herz = .true.\n"
       "ddplfile = 'dip.dat'\n"
       "dsfile = ../data/x.dat\n"            // a bare path is taken as text
       "logfile = \"run.log\"\n"
       "nscale = 4\n"
       "dmin = 0.1,0.2\n"
       "dmin(2) = 0.5\n"
       "thermal_broadening_cutoff_scale = 2.5\n");
  EXPECT_EQ(s.temp, 310.0);
  EXPECT_TRUE(s.herz);
  EXPECT_EQ(s.ddplfile, "dip.dat");
  EXPECT_EQ(s.dsfile, "../data/x.dat");
  EXPECT_EQ(s.nscale, 4);
  EXPECT_EQ(s.dmin[0], 0.1);
  EXPECT_EQ(s.dmin[1], 0.5);
  EXPECT_EQ(s.long_key, 2.5);
  // the report goes to the log file named in the section
  const std::string log = read_file("run.log");
  EXPECT_FALSE(exists("spec.log"));
  EXPECT_NE(log.find("  temp" + std::string(26, ' ') + " = 310\n"), std::string::npos);
  EXPECT_NE(log.find("  ddplfile" + std::string(22, ' ') + " = 'dip.dat'\n"), std::string::npos);
  // a name longer than 30 characters is cut in the report only
  EXPECT_NE(log.find("  thermal_broadening_cutoff_scal = 2.5\n"), std::string::npos);
}

TEST_F(SectionReader, MarkersAndComments) {
  struct Case {
    const char* text;
    double temp;  // 0: no section found
  };
  const Case cases[] = {
      {"  &spec_tvcf   ! opens\ntemp = 2\n/\n", 2.0},
      {"&SPEC_TVCF\ntemp = 2\n/\n", 0.0},
      {"&spec_tvcf extra\ntemp = 2\n/\n", 0.0},
      {"# &spec_tvcf\ntemp = 2\n/\n", 0.0},
      {"&spec_tvcf\ntemp = 3\n\n/ ! closes\ntemp = 4\n", 3.0},
      {"&spec_tvcf\n  temp = 5   # no unit word\n", 5.0},  // no "/": runs to the end
      {"&spec_tvcf\r\ntemp = 6\r\n/\r\n", 6.0},
      {"&spec_tvcf\ntemp = 7\n/\n&spec_tvcf\ntemp = 8\n/\n", 7.0},  // first section only
  };
  for (const auto& c : cases) {
    s.temp = 0.0;
    write_file("quask.inp", c.text);
    if (c.temp == 0.0) {
      EXPECT_THROW(read_section_to_log("quask.inp", "&spec_tvcf", s.table, s.logfile), Fatal)
          << c.text;
    } else {
      read_section_to_log("quask.inp", "&spec_tvcf", s.table, s.logfile);
      EXPECT_EQ(s.temp, c.temp) << c.text;
    }
  }
  write_file("quask.inp", "&spec_tvcf\n  temp = 5   # no unit word\n/\n");
  read_section_to_log("quask.inp", "&spec_tvcf", s.table, s.logfile);
  EXPECT_EQ(read_file("spec.log"), " temp = 5\n" + kHead + "  temp" + std::string(26, ' ') +
                                       " = 5\n" + kRule);
}

TEST_F(SectionReader, EmptySectionIsAnError) {
  for (const char* text : {"&spec_tvcf\n/\n", "&spec_tvcf\n\n  ! only a comment\n/\n",
                           "no marker here\n/\n", ""}) {
    EXPECT_EQ(failure(text), " Error: no key found in section &spec_tvcf of quask.inp") << text;
    EXPECT_EQ(read_file(".input.convert"), kHead + kRule);
    EXPECT_FALSE(exists("spec.log"));
  }
}

TEST_F(SectionReader, BadKeyLines) {
  struct Case {
    const char* body;
    const char* message_part;  // the error names the cause
    const char* report_part;   // the report so far stays; "" when no line for the key
  };
  const Case cases[] = {
      {"nscale = 2 au\n", "nscale", "  nscale                         =     0.200000000000000E+01 au"},
      {"nscale = 2.0\n", "nscale", "  nscale                         = 2.0"},
      {"herz = T\n", "herz", "  herz                           = T"},
      {"herz = 1\n", "herz", "  herz                           = 1"},
      {"herz = 'T'\n", "herz", "  herz                           = 'T'"},
      {"herz = 1 au\n", "herz", "  herz "},
      {"unknown_key = 1\n", "unknown_key", "  unknown_key                    = 1"},
      {"temp = abc K\n", "abc", ""},
      {"temp = abc\n", "temp", "  temp                           = abc"},
      {"dsfile = my file.dat\n", "dsfile", ""},
      {"temp =\n", "temp", ""},
      {"= 3\n", "= 3", ""},
      {"temp 300\n", "temp 300", ""},
  };
  for (const auto& c : cases) {
    s.temp = 0.0;
    const std::string message = failure(section("temp = 10\n" + std::string(c.body)));
    EXPECT_NE(message.find(c.message_part), std::string::npos) << c.body << message;
    EXPECT_EQ(message.rfind(" Error", 0), 0u) << message;
    // keys before the failing line hold their new values
    EXPECT_EQ(s.temp, 10.0) << c.body;
    const std::string report = read_file(".input.convert");
    EXPECT_EQ(report.rfind(" temp = 10\n", 0), 0u) << c.body;
    EXPECT_NE(report.find(c.report_part), std::string::npos) << c.body << report;
    EXPECT_EQ(report.find(kRule, report.find(kHead) + kHead.size()), std::string::npos)
        << "closing rule written after an error: " << c.body;
    EXPECT_FALSE(exists("spec.log"));
    std::remove(".input.convert");
  }
  // the hidden copy and the key work file go with the failed run; only the
  // report stays, under its fixed name
  failure(section("nscale = 2 au\n"));
  for (const auto& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "quask.inp" || name == ".input.convert") << name;
  }
}

// Logical values by the two quoting rules of a bare value. With the rule
// of the correlation-function families a value that begins with a letter
// is text, so a logical must begin with a point; with the letters-only rule
// of the sum-over-states family t1 and f0 are logicals, T and true text.
TEST_F(SectionReader, LogicalValuesByQuotingRule) {
  struct Case {
    const char* value;
    int first_letter;  // letter_first rule: 1 true, 0 false, -1 refused
    int letters_only;  // letters_only rule
  };
  const Case cases[] = {
      {".true.", 1, 1}, {".false.", 0, 0}, {".t", 1, 1},    {".F.", 0, 0},  {".tomato", 1, 1},
      {".f1", 0, 0},    {"T", -1, -1},     {"F", -1, -1},   {"true", -1, -1}, {"false", -1, -1},
      {"Txyz", -1, -1}, {"tomato", -1, -1}, {"fT", -1, -1}, {"t1", -1, 1},  {"f0", -1, 0},
      {"t_1", -1, 1},   {"'T'", -1, -1},   {"'.true.'", -1, -1}, {"1", -1, -1}, {"x1", -1, -1},
      {".x.", -1, -1},  {".", -1, -1},     {"+t", -1, -1},
  };
  for (const auto& c : cases) {
    for (const BareValueQuoting rule :
         {BareValueQuoting::letter_first, BareValueQuoting::letters_only}) {
      KeyReaderOptions options;
      options.quoting = rule;
      const int expected = rule == BareValueQuoting::letter_first ? c.first_letter : c.letters_only;
      const std::string what = std::string(c.value) +
                               (rule == BareValueQuoting::letter_first ? " (letter first)"
                                                                       : " (letters only)");
      if (expected < 0) {
        s.herz = false;
        const std::string message = failure(section("herz = " + std::string(c.value) + "\n"), options);
        EXPECT_EQ(message.rfind(" Error: key herz takes a logical value such as .true. or .false., "
                                "found \"" + std::string(c.value) + "\"",
                                0),
                  0u)
            << what << message;
        EXPECT_FALSE(s.herz) << what;
        EXPECT_FALSE(exists("spec.log")) << what;
        std::remove(".input.convert");
        continue;
      }
      s.herz = expected == 0;
      read("herz = " + std::string(c.value) + "\n", options);
      EXPECT_EQ(s.herz, expected == 1) << what;
      // the report shows the value as written
      EXPECT_NE(read_file("spec.log").find("  herz" + std::string(26, ' ') + " = " + c.value + "\n"),
                std::string::npos)
          << what;
      std::remove("spec.log");
    }
  }
  // the refusal says why a letter-initial value is not a logical
  EXPECT_NE(failure(section("herz = T\n")).find("begins with a letter and is read as text"),
            std::string::npos);
  std::remove(".input.convert");
  KeyReaderOptions letters_only;
  letters_only.quoting = BareValueQuoting::letters_only;
  EXPECT_NE(failure(section("herz = true\n"), letters_only)
                .find("is made of letters only and is read as text"),
            std::string::npos);
  std::remove(".input.convert");
  // text keys are not touched by the rule: letters, digits or a path
  read("dsfile = t1\nddplfile = abc\nlogfile = run.log\n", letters_only);
  EXPECT_EQ(s.dsfile, "t1");
  EXPECT_EQ(s.ddplfile, "abc");
  EXPECT_TRUE(exists("run.log"));
}

// What a Fortran namelist read makes of a logical assignment, the value
// quoted or not by each rule, against the reader: the same values taken,
// the same refused. One departure: a lone "." passes the Fortran read
// without setting anything; the reader refuses it.
TEST_F(SectionReader, LogicalValuesAgreeWithFortranNamelistRead) {
  const std::string exe = fortran::oracle::program("namelist_oracle");
  if (exe.empty()) GTEST_SKIP() << "gfortran (QUASK_GFORTRAN) not available";
  const char* values[] = {".true.", ".false.", ".t",  ".F.", ".tomato", "T",    "F",   "true",
                          "false",  "Txyz",    "fT",  "t1",  "f0",      "t_1",  "'T'", "'.t.'",
                          "1",      "x1",      ".x.", ".",   "+t",      "t(1)", ".f,"};
  for (const BareValueQuoting rule :
       {BareValueQuoting::letter_first, BareValueQuoting::letters_only}) {
    std::string script;
    for (const char* v : values) {
      std::string text = rule == BareValueQuoting::letter_first ? std::string(v, 1) : v;
      const bool quoted = is_letter(text);
      script += std::string("  herz = ") + (quoted ? "'" + std::string(v) + "'" : v) + "\n";
    }
    std::string fortran_out;
    ASSERT_TRUE(fortran::oracle::run(exe, script, fortran_out));
    std::istringstream results(fortran_out);
    KeyReaderOptions options;
    options.quoting = rule;
    for (const char* v : values) {
      std::string expected;
      ASSERT_TRUE(std::getline(results, expected)) << v;
      if (expected == "ok unchanged") expected = "err";  // the lone point
      std::string ours;
      write_file("quask.inp", section("herz = " + std::string(v) + "\n"));
      try {
        s.herz = false;
        read_section_to_log("quask.inp", "&spec_tvcf", s.table, s.logfile, {}, options);
        ours = s.herz ? "ok T" : "ok F";
      } catch (const Fatal&) {
        ours = "err";
      }
      EXPECT_EQ(ours, expected) << v << (rule == BareValueQuoting::letter_first ? " (letter first)"
                                                                               : " (letters only)");
      std::remove(".input.convert");
      std::remove("spec.log");
    }
  }
}

// A decimal comma gives a second value: refused with a unit word as
// without one, naming the key, never read as the part before the comma.
TEST_F(SectionReader, DecimalCommaIsAnExtraValue) {
  for (const char* line : {"temp = 3,5 K", "temp = 3,5", "temp = 3,5,7 K", "temp = 3, K"}) {
    const std::string message = failure(section(std::string(line) + "\n"));
    EXPECT_NE(message.find("more than one value for key temp"), std::string::npos)
        << line << "\n" << message;
    EXPECT_NE(message.find(line), std::string::npos) << message;
    EXPECT_FALSE(exists("spec.log"));
    std::remove(".input.convert");
  }
  // one value with its unit word, and a comma list of an array key, still pass
  read("temp = 3.5 K\ndmin = 0.1,0.2\n");
  EXPECT_EQ(s.temp, 3.5);
  EXPECT_EQ(s.dmin[1], 0.2);
}

TEST_F(SectionReader, HiddenCopyInWorkingDirectory) {
  EXPECT_EQ(hidden_copy_name("./quask.inp"), ".quask.inp");
  EXPECT_EQ(hidden_copy_name("/a/b/c.inp"), ".c.inp");
  EXPECT_EQ(hidden_copy_name("x"), ".x");

  fs::create_directory("sub");
  const std::string control = "&spec_tvcf\n temp = 300 K   ! room\n/\n";
  write_file("quask.inp", control);
  write_file("sub/run.inp", control);
  for (const auto& [finp, hidden] : {std::pair{"./quask.inp", ".quask.inp."},
                                     std::pair{"sub/run.inp", ".run.inp."}}) {
    std::string seen;
    readinput(finp, ".input.convert", "&spec_tvcf", "/",
              [&](const std::string& fnew, const std::string& fconvert) {
                seen = fnew;
                EXPECT_EQ(fconvert, ".input.convert");
                EXPECT_EQ(read_file(fnew), " temp = 300 K\n");
              });
    // the hidden copy's name is unique to the run: the base name and a
    // suffix of six characters, in the working directory
    EXPECT_EQ(seen.rfind(hidden, 0), 0u) << seen;
    EXPECT_EQ(seen.size(), std::string(hidden).size() + 6) << seen;
    EXPECT_FALSE(exists(seen));
  }
  EXPECT_EQ(read_file("quask.inp"), control);
  EXPECT_EQ(read_file("sub/run.inp"), control);
}

// Inputs that are not regular files are refused before they are opened: a
// FIFO or a device would be read without end.
TEST_F(SectionReader, ControlFileMustExistAndBeARegularFile) {
  const auto noop = [](const std::string&, const std::string&) {};
  fs::create_directory("folder");
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  const std::pair<std::string, std::string> cases[] = {
      {"absent.inp", " Error: control file absent.inp does not exist"},
      {"   ", " Error: no control file given"},
      {"folder", " Error: the control file folder is not a regular file"},
      {"fifo", " Error: the control file fifo is not a regular file"},
      {"/dev/zero", " Error: the control file /dev/zero is not a regular file"},
  };
  for (const auto& [name, message] : cases) {
    try {
      readinput(name, ".input.convert", "&spec_tvcf", "/", noop);
      ADD_FAILURE() << name;
    } catch (const Fatal& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
  EXPECT_FALSE(exists("absent.inp"));
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 2);
}

// Inputs named like the work files, or reached through links named so, are
// read and left untouched: the work files have names unique to the run.
TEST_F(SectionReader, WorkFilesNeverTouchTheControlFile) {
  const std::string control = "&spec_tvcf\ntemp = 1\n/\n";
  write_file(".quask.inp", control);
  fs::create_symlink(".quask.inp", "quask.inp");
  fs::create_hard_link(".quask.inp", ".quask.inp_tmp");
  read_section_to_log("quask.inp", "&spec_tvcf", s.table, s.logfile);
  EXPECT_EQ(s.temp, 1.0);
  EXPECT_EQ(read_file(".quask.inp"), control);
  for (const char* name : {".input.convert", ".quask.inp_tmp"}) {
    write_file(name, control);
    s.temp = 0.0;
    read_section_to_log(name, "&spec_tvcf", s.table, s.logfile);
    EXPECT_EQ(s.temp, 1.0) << name;
    EXPECT_EQ(read_file(name), control);
  }
  // a failing read keeps its report under the fixed name, except when that
  // name is the control file
  const std::string bad = "&spec_tvcf\ntemp = 1\nnscale = x\n/\n";
  write_file(".input.convert", bad);
  EXPECT_THROW(read_section_to_log(".input.convert", "&spec_tvcf", s.table, s.logfile), Fatal);
  EXPECT_EQ(read_file(".input.convert"), bad);
  // a log file that is the control file, also through a link
  write_file("run.inp", "&spec_tvcf\nlogfile = run.lnk\n/\n");
  fs::create_symlink("run.inp", "run.lnk");
  EXPECT_THROW(read_section_to_log("run.inp", "&spec_tvcf", s.table, s.logfile), Fatal);
  EXPECT_EQ(read_file("run.inp"), "&spec_tvcf\nlogfile = run.lnk\n/\n");
}

// A log that cannot be written (a full disk) is an error naming it, not a
// run that goes on without its report.
TEST_F(SectionReader, FailedLogWriteIsAnError) {
  write_file("quask.inp", section("temp = 5\nlogfile = '/dev/full'\n"));
  try {
    read_section_to_log("quask.inp", "&spec_tvcf", s.table, s.logfile);
    ADD_FAILURE() << "no error";
  } catch (const Fatal& e) {
    EXPECT_EQ(std::string(e.what()).rfind(" Error: writing the file /dev/full failed", 0), 0u)
        << e.what();
  }
  EXPECT_FALSE(exists(".input.convert"));
}

// Programs started together in one folder, on control files of the same
// base name, each read their own section and write their own report.
TEST_F(SectionReader, RunsInOneFolderAtOnceKeepApart) {
  fs::create_directory("a");
  fs::create_directory("b");
  write_file("a/quask.inp", "&spec_tvcf\ntemp = 100 K\nlogfile = 'a.log'\n/\n");
  write_file("b/quask.inp", "&spec_tvcf\ntemp = 200 K\nlogfile = 'b.log'\n/\n");
  std::atomic<int> wrong{0};
  auto reader = [&](const std::string& dir, double temp) {
    for (int i = 0; i < 40; ++i) {
      Settings mine;
      try {
        read_section_to_log(dir + "/quask.inp", "&spec_tvcf", mine.table, mine.logfile);
      } catch (const Fatal&) {
        ++wrong;
        continue;
      }
      const std::string log = read_file(dir + ".log");
      if (mine.temp != temp || log.find("temp = " + std::to_string(int(temp))) == std::string::npos)
        ++wrong;
    }
  };
  std::thread one(reader, "a", 100.0);
  std::thread two(reader, "b", 200.0);
  one.join();
  two.join();
  EXPECT_EQ(wrong.load(), 0);
  for (const auto& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "a" || name == "b" || name == "a.log" || name == "b.log") << name;
  }
}

TEST(KeyLine, DelComment1) {
  const std::pair<const char*, const char*> cases[] = {
      {"  temp = 300 # c", "temp = 300 "},
      {"  &spec_tvcf   ! x", "&spec_tvcf   "},
      {"# all comment", ""},
      {"a!b#c", "a"},
      {"   ", ""},
  };
  for (const auto& [in, out] : cases) {
    std::string line = in;
    del_comment1(line);
    EXPECT_EQ(line, out) << in;
  }
}

TEST(KeyLine, GetVars) {
  struct Case {
    const char* line;
    const char* name;
    const char* value;
    const char* unit;
  };
  const Case cases[] = {
      {" temp = 300 K", "temp", "300", "K"},
      {" temp=300", "temp", "300", ""},
      {" dmin = 0.1 0.2", "dmin", "0.1", "0.2"},
      {" temp = 300 K extra ", "temp", "300", "K extra"},
      {" a = b = c", "a", "b", "= c"},
      {" dsfile = 'a b'", "dsfile", "'a", "b'"},
      {" temp =   ", "temp", "", ""},
  };
  for (const auto& c : cases) {
    std::string line = c.line;
    std::string name = "x", value = "x", unit = "x";
    get_vars(line, name, value, unit);
    EXPECT_EQ(name, c.name) << c.line;
    EXPECT_EQ(value, c.value) << c.line;
    EXPECT_EQ(unit, c.unit) << c.line;
  }
  std::string line = " no equals sign";
  std::string name, value, unit;
  EXPECT_THROW(get_vars(line, name, value, unit), Fatal);
}

TEST(KeyLine, IsLetter) {
  const std::pair<const char*, bool> cases[] = {
      {"  abc", true}, {"NaN  ", true}, {"ab1", false}, {"a b", false},
      {"", false},     {"   ", false},  {"'", false},   {".", false}};
  for (const auto& [text, letters] : cases) {
    std::string a = text;
    EXPECT_EQ(is_letter(a), letters) << text;
    EXPECT_TRUE(a.empty() || a[0] != ' ') << text;
  }
}

TEST(KeyLine, CharToReal) {
  const std::pair<const char*, double> good[] = {
      {"1.5", 1.5}, {" -2e3", -2000.0}, {"1.5d0", 1.5}, {"+.5E-1", 0.05},
      {"1.5,2", 1.5}, {"300 K", 300.0}, {"7", 7.0}};
  for (const auto& [text, x] : good) EXPECT_EQ(char_to_real(text), x) << text;
  for (const char* bad : {"abc", "", "  ", "'1'", ",1", "1.5x"}) {
    EXPECT_THROW(char_to_real(bad), Fatal) << bad;
  }
}

TEST(KeyLine, UnitWords) {
  const std::pair<const char*, double> cases[] = {
      {"a.u.", 1.0},          {"AU", 1.0},           {"k", 1.0},
      {"cm-1", units::au2cm}, {"CM-1  ", units::au2cm}, {"eV", units::au2ev},
      {"fs", units::au2fs},   {"PS", units::au2ps},  {"db", units::au2db},
      {"Debye", units::au2db}, {"nm", 1.0},          {"", 1.0}};
  for (const auto& [unit, factor] : cases) {
    double x = 3.0;
    get_au(x, unit);
    EXPECT_EQ(x, 3.0 / factor) << unit;
    get_au_inverse(x, unit);
    EXPECT_DOUBLE_EQ(x, 3.0) << unit;
  }
}

TEST(RunProgram, MessagesAndStatuses) {
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(run_program([] () -> int { throw Fatal(" Error: bad input", 3); }), 3);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), " Error: bad input\n");

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run_program([] () -> int { throw Fatal(" run-time error", 0, true); }), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), " run-time error\n");

  ::testing::internal::CaptureStderr();
  EXPECT_NE(run_program([] () -> int { throw std::runtime_error("broken"); }), 0);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("broken"), std::string::npos);

  EXPECT_EQ(run_program([] { return 0; }), 0);
  EXPECT_EQ(run_program([] { return 5; }), 5);
}

}  // namespace
}  // namespace quask
