/*
 * Each test runs read_setup_settings on config text built from kBase and checks the parsed and
 * derived fields, the echo on `out` and the warnings on `err`. The refusal cases each expect a
 * quask::Fatal; its message, non-zero status and to_stderr flag show where the program reports it.
 */
#include "setup_settings.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "quask/errors.hpp"
#include "quask/test_support.hpp"

namespace cs = quask::ct_setup;
using quask::test_support::ScratchDir;

namespace {

const std::string kBase =
    "mater_name pentacene\n"
    "queue_name short\n"
    "queue_type pbs\n"
    "basis_name b3lyp/6-31g\n"
    "chargetype a\n"
    "vector_a 5.0 0.0 0.0\n"
    "vector_b 0.0 5.0 0.0\n"
    "vector_c 0.0 0.0 5.0\n"
    "lat_cutoff 5.1\n"
    "ratetype marcus\n";

// Replaces the line of `key` in the base file (or drops it when `line` is empty).
std::string with(const std::string& key, const std::string& line) {
  std::istringstream in(kBase);
  std::string text, l;
  while (std::getline(in, l)) {
    // A line matches only when it starts with the key followed by a space. vector_a never matches
    // vector_b, and an indented line is kept as it is.
    if (l.rfind(key + " ", 0) == 0) {
      if (!line.empty()) text += line + "\n";
    } else {
      text += l + "\n";
    }
  }
  return text;
}

}  // namespace

TEST(SetupSettings, KeysDefaultsEchoAndDerivedValues) {
  ScratchDir dir;
  dir.write("config.txt", kBase +
                              "  Node_Number 4\n"
                              "  lat_cutoff 9.0\n"
                              "MEMORY 100\n"
                              "memory 2048\n"
                              "processors_per_node 8\n"
                              "integral_threshold 0.5\n"
                              "simulations_per_core 10\n"
                              "start_temp 200\nend_temp 300\ndelta_temp 50\n"
                              "delta_angle 15\n"
                              "mol_limits 1\n"
                              "vibcouple_type cart\n");
  std::ostringstream out, err;
  const cs::SetupSettings s = cs::read_setup_settings("config.txt", out, err);
  EXPECT_EQ(s.queue_type, "PBS");
  EXPECT_EQ(s.flagc, "#PBS");
  EXPECT_EQ(s.basis_name, "b3lyp");  // an unquoted slash ends the value
  EXPECT_EQ(s.nnode, 4);
  EXPECT_DOUBLE_EQ(s.discutoff, 5.1);
  EXPECT_EQ(s.mem, 2048);
  EXPECT_EQ(s.ppn, 8);
  EXPECT_EQ(s.integral_threshold, "0.5");
  EXPECT_EQ(s.mol_limit, 1);
  EXPECT_EQ(s.delta_angle, 15);
  // The run names are MC- and ME- followed by the ratetype word.
  EXPECT_EQ(s.mcname, "MC-marcus");
  EXPECT_EQ(s.mename, "ME-marcus");
  EXPECT_EQ(s.fvibcouple, "vibcouple.cart.dat");
  EXPECT_DOUBLE_EQ(s.cell.vectors[1][1], 5.0);
  // ct-setup takes the line for mol_limit, the programs that read whole
  // words do not: the line is named.
  EXPECT_EQ(err.str(),
            " Warning: config.txt line 22: \"mol_limits\" is no key of any transport program; the "
            "programs that match keys by their first letters take it for mol_limit\n");
  // Labels take 14 columns, so vibcouple_type (14 letters) runs into its value. Integers are
  // right-aligned in three columns after the label, as in "mol_limits      1". Words are padded to
  // 30 columns. The echoed lat_cutoff is 5.1, not the indented 9.0, and mol_limits keeps the
  // file's spelling.
  EXPECT_EQ(out.str(),
            "mater_name    pentacene                     \n"
            "queue_name    short                         \n"
            "queue_type    pbs                           \n"
            "basis_name    b3lyp                         \n"
            "chargetype    a                             \n"
            "vector_a      5.0000  0.0000  0.0000\n"
            "vector_b      0.0000  5.0000  0.0000\n"
            "vector_c      0.0000  0.0000  5.0000\n"
            "lat_cutoff    5.1000\n"
            "delta_angle    15\n"
            "mol_limits      1\n"
            "vibcouple_typecart                          \n");
}

TEST(SetupSettings, DefaultsRateWordsQuotedBasisAndWarnings) {
  ScratchDir dir;
  // ratetype is cut to its first six letters (quantum becomes quantu). Quotes keep the slash and
  // parentheses of the basis. The word sge becomes SGE with flag #$. Upper-case CART is not taken
  // as cart, so the default dint file name stays.
  dir.write("config.txt", with("ratetype", "ratetype quantum") +
                              "basis_name 'b3lyp/6-31g(d)'\n"
                              "queue_type sge\n"
                              "vibcouple_type CART\n");
  std::ostringstream out, err;
  const cs::SetupSettings s = cs::read_setup_settings("config.txt", out, err);
  EXPECT_EQ(s.ratetype, "quantu");
  EXPECT_EQ(s.mcname, "MC-quantu");
  EXPECT_EQ(s.mename, "ME-quantu");
  EXPECT_EQ(s.basis_name, "b3lyp/6-31g(d)");
  EXPECT_EQ(s.flagc, "#$");
  EXPECT_EQ(s.queue_type, "SGE");
  // These are the defaults of keys the file leaves out: 1024 MB, one processor, threshold text
  // "1.0", mol_limit 0 and no node count.
  EXPECT_EQ(s.mem, 1024);
  EXPECT_EQ(s.ppn, 1);
  EXPECT_EQ(s.integral_threshold, "1.0");
  EXPECT_EQ(s.mol_limit, 0);
  EXPECT_EQ(s.fvibcouple, "vibcouple.dint.dat");
  EXPECT_FALSE(s.nnode.has_value());
  // A missing key from this list is only reported on `err`, and the read still succeeds.
  for (const char* key : {"node_number", "simulations_per_core", "start_temp", "end_temp",
                          "delta_temp", "delta_angle"}) {
    EXPECT_NE(err.str().find(std::string("key ") + key + " is not set"), std::string::npos) << key;
  }
}

// `valid`, when set, must equal the whole exception text for standard-error cases, or the whole of
// `err` otherwise. So the STOP messages carry the list of valid words inside the exception, while
// the ratetype refusal writes its list to `err`.
TEST(SetupSettings, Refusals) {
  struct Case {
    std::string config;
    std::string message;
    bool to_stderr;
    std::string valid = {};  // the line on standard error naming the valid words
  };
  const std::string rate_words =
      " Valid values of ratetype (its first six letters, lower case): marcus, quantu, harmon, "
      "schofi, standa, egelst\n";
  const Case cases[] = {
      {with("chargetype", "chargetype E"),
       "STOP ***** Warning: chargetype is not correctly set *****", true,
       "STOP ***** Warning: chargetype is not correctly set *****\n Valid values of chargetype: e, "
       "h, a"},
      {with("ratetype", "ratetype Marcus"), " ***** RATETYPE IS NOT VALID *****", false, rate_words},
      {with("ratetype", ""), " ***** RATETYPE IS NOT VALID *****", false, rate_words},
      {with("queue_type", "queue_type PBS"),
       "STOP ***** Warning: queue_type is not correctly set *****", true,
       "STOP ***** Warning: queue_type is not correctly set *****\n Valid values of queue_type: "
       "pbs, sge"},
      {with("queue_type", ""), "STOP ***** Warning: queue_type is not correctly set *****", true},
      {with("queue_name", ""), " Error: key queue_name is not set in config.txt", false},
      {with("basis_name", ""), " Error: key basis_name is not set in config.txt", false},
      {with("chargetype", ""), " Error: key chargetype is not set in config.txt", false},
      {with("vector_b", ""), " Error: key vector_b is not set in config.txt", false},
      {with("lat_cutoff", "  lat_cutoff 5.1"), " Error: key lat_cutoff is not set in config.txt",
       false},
      {with("queue_name", "queue_name 'short;rm'"), "queue_name \"short;rm\" may hold only", false},
      {with("basis_name", "basis_name 'b3lyp $(id)'"), "basis_name \"b3lyp $(id)\" must not", false},
      {kBase + "integral_threshold '1|rm'\n", "integral_threshold \"1|rm\" is not a number", false},
      {kBase + "mol_limit -1\n", "mol_limit must not be negative", false},
      {with("lat_cutoff", "lat_cutoff NaN"), "lat_cutoff is not a finite number", false},
      {kBase + "memory 1k\n", "cannot read the value of key memory", false},
      // Lattices that span no cell: images would fall onto each other.
      {with("vector_a", "vector_a 0 0 0"), "the lattice vector vector_a of config.txt has no length", false},
      {with("vector_b", "vector_b 10.0 0.0 0.0"),
       "vector_a, vector_b and vector_c span no volume", false},
      {with("vector_c", "vector_c 5.0 5.0 0.0"),
       "vector_a, vector_b and vector_c span no volume", false},
      {with("vector_b", "vector_b 0 1e400 0"), "the lattice vector vector_b of config.txt holds a number that is not finite", false},
      {with("vector_c", "vector_c 0 0 inf"), "the lattice vector vector_c of config.txt holds a number that is not finite", false},
      {with("vector_b", "vector_b 0 1e200 0"), "the lattice vector vector_b of config.txt is too long", false},
      // Counts of jobs, processors, walks and memory, and the angle step.
      {kBase + "node_number 0\n", "config.txt line 11: node_number must be at least 1 (it is 0)",
       false},
      {kBase + "processors_per_node -2\n",
       "line 11: processors_per_node must be at least 1 (it is -2)", false},
      {kBase + "simulations_per_core 0\n", "simulations_per_core must be at least 1", false},
      {kBase + "memory 512\nmemory -5\n", "line 12: memory must be at least 1 (it is -5)", false},
      {kBase + "delta_angle 0\n", "delta_angle must be at least 1 (it is 0)", false},
      {kBase + "delta_angle -15\n", "delta_angle must be at least 1 (it is -15)", false},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.write("config.txt", c.config);
    std::ostringstream out, err;
    try {
      cs::read_setup_settings("config.txt", out, err);
      ADD_FAILURE() << c.config;
    } catch (const quask::Fatal& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(e.status, 0);
      EXPECT_EQ(e.to_stderr, c.to_stderr) << e.what();
      if (!c.valid.empty()) {
        EXPECT_EQ(c.to_stderr ? std::string(e.what()) : err.str(), c.valid) << c.config;
      }
    }
  }
  // In a fresh scratch folder with no config.txt, the exception text is exactly the not-found
  // banner.
  ScratchDir dir;
  std::ostringstream out, err;
  try {
    cs::read_setup_settings("config.txt", out, err);
    ADD_FAILURE();
  } catch (const quask::Fatal& e) {
    EXPECT_EQ(std::string(e.what()), "***** CONFIG.TXT NOT FOUND *****");
  }
}
