/*
 * Each test writes a job header into job.pbs in a scratch folder and compares the whole text. The
 * tests cover the PBS and Grid Engine flag forms, resource lines, where the -V export line goes,
 * the two echo forms, and the job name that only Grid Engine receives.
 */
#include "job_header.hpp"

#include <gtest/gtest.h>

#include "quask/test_support.hpp"

namespace cs = quask::ct_setup;
using quask::test_support::ScratchDir;

namespace {

// Sets only the queue name, queue type and flag prefix; every other field keeps its default.
cs::SetupSettings queue(bool pbs) {
  cs::SetupSettings s;
  s.queue_name = "short";
  s.queue_type = pbs ? "PBS" : "SGE";
  s.flagc = pbs ? "#PBS" : "#$";
  return s;
}

// The file is read only after `job` has gone out of scope at the end of the inner block.
std::string header(const cs::SetupSettings& s, int n, cs::EchoForm echo, cs::ExportLine v,
                   const std::string& sge_name = {}) {
  ScratchDir dir;
  {
    quask::transport::GeneratedText job("job.pbs");
    cs::write_job_header(job, s, n, echo, v, sge_name);
  }
  return dir.read("job.pbs");
}

}  // namespace

TEST(JobHeader, PbsAndSgeFormsAndExportPlaces) {
  // PBS asks for nodes=1:ppn=n and Grid Engine for -pe mpich n. AfterQueue puts -V right after -q,
  // and AfterResources puts it after the resource line. BeforeVariable closes the quoted text
  // before $..._O_WORKDIR.
  EXPECT_EQ(header(queue(true), 4, cs::EchoForm::AfterVariable, cs::ExportLine::None),
            "#PBS -S /bin/bash\n"
            "#PBS -o stdout.txt\n"
            "#PBS -e stderr.txt\n"
            "#PBS -q short\n"
            "#PBS -l nodes=1:ppn=4\n"
            "echo \"Working directory is $PBS_O_WORKDIR\"\n"
            "cd \"$PBS_O_WORKDIR\" || exit 1\n");
  EXPECT_EQ(header(queue(false), 12, cs::EchoForm::BeforeVariable, cs::ExportLine::AfterQueue),
            "#$ -S /bin/bash\n"
            "#$ -o stdout.txt\n"
            "#$ -e stderr.txt\n"
            "#$ -q short\n"
            "#$ -V\n"
            "#$ -pe mpich 12\n"
            "echo \"Working directory is \"\"$SGE_O_WORKDIR\"\n"
            "cd \"$SGE_O_WORKDIR\" || exit 1\n");
  EXPECT_EQ(header(queue(true), 1, cs::EchoForm::BeforeVariable, cs::ExportLine::AfterResources),
            "#PBS -S /bin/bash\n"
            "#PBS -o stdout.txt\n"
            "#PBS -e stderr.txt\n"
            "#PBS -q short\n"
            "#PBS -l nodes=1:ppn=1\n"
            "#PBS -V\n"
            "echo \"Working directory is \"\"$PBS_O_WORKDIR\"\n"
            "cd \"$PBS_O_WORKDIR\" || exit 1\n");
}

// Grid Engine refuses a job named after a file that begins with a digit
// (01-02.pbs): such a job carries its own name under SGE, never under PBS.
TEST(JobHeader, SgeJobNameFollowsTheResourceAndExportLines) {
  // Under Grid Engine the -N line comes after the resource and -V lines.
  EXPECT_EQ(header(queue(false), 2, cs::EchoForm::AfterVariable, cs::ExportLine::AfterResources,
                   "pair01-02"),
            "#$ -S /bin/bash\n"
            "#$ -o stdout.txt\n"
            "#$ -e stderr.txt\n"
            "#$ -q short\n"
            "#$ -pe mpich 2\n"
            "#$ -V\n"
            "#$ -N pair01-02\n"
            "echo \"Working directory is $SGE_O_WORKDIR\"\n"
            "cd \"$SGE_O_WORKDIR\" || exit 1\n");
  // Under PBS the job name is ignored, so the output is identical to the header without it.
  EXPECT_EQ(header(queue(true), 2, cs::EchoForm::AfterVariable, cs::ExportLine::None, "pair01-02"),
            header(queue(true), 2, cs::EchoForm::AfterVariable, cs::ExportLine::None));
}
