// Representative scripts and job templates byte for byte, under PBS and
// under SGE; the rest are checked by running them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "project_fixture.hpp"
#include "setup_settings.hpp"
#include "stage_text.hpp"

namespace st = quask::ct_setup;
namespace ts = quask::test_support;

namespace {

// Root of the expected texts, with one subfolder per batch system ("pbs", "sge") holding files
// under the generated names.
const std::string kGolden = QUASK_STAGE_GOLDEN_DIR;

// Compares the whole generated file with its golden copy at kGolden/batch/name, so any changed
// byte fails; the message names the batch system and the file.
void expect_golden(const ts::TempDir& dir, const std::string& batch, const std::string& name) {
  EXPECT_EQ(dir.read(name), ts::read_text(kGolden + "/" + batch + "/" + name))
      << batch << " " << name;
}

TEST(StageGolden, PbsBothCarriers) {
  ts::TempDir dir;
  st::testing::write_all_stage_files(dir.path(), st::testing::small_study("a"));
  for (const char* name : {"h.sh", "exp-mob.sh", "mc-track.sh", "t-qsub.sh", "re-qsub.sh",
                           "drovan.pbs", "me.pbs", "ct-msdmob.sh", "ct-axismob-tscan.sh"}) {
    expect_golden(dir, "pbs", name);
  }
}

TEST(StageGolden, SgeHolesOnly) {
  ts::TempDir dir;
  st::SetupSettings s = st::testing::small_study("h");
  // Queue type and directive prefix change together, so the SGE golden texts expect "#$" job
  // headers.
  s.queue_type = "SGE";
  s.flagc = "#$";
  s.queue_name = "long";
  s.ppn = 4;
  s.integral_threshold = "1.0";
  s.fvibcouple = "vibcouple.cart.dat";
  s.mename = "ME-quantu";
  // With 300 to 340 K in steps of 20, the scan covers three temperatures: 300, 320 and 340.
  s.startt = 300;
  s.endt = 340;
  s.deltat = 20;
  st::testing::write_all_stage_files(dir.path(), s);
  for (const char* name :
       {"drovan.pbs", "drovan-temp.pbs", "me.pbs", "ct-drift-setup-tscan.sh", "exp-re.sh"}) {
    expect_golden(dir, "sge", name);
  }
}

}  // namespace
