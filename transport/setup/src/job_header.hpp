// The directive lines with which every batch job of the transport workflow
// begins, for PBS ("#PBS") or SGE ("#$").
#pragma once

#include "quask/transport/generated_text.hpp"
#include "setup_settings.hpp"

namespace quask::ct_setup {

// Where the working-directory echo closes its quote:
//   AfterVariable:  echo "Working directory is $PBS_O_WORKDIR"
//   BeforeVariable: echo "Working directory is "$PBS_O_WORKDIR
enum class EchoForm { AfterVariable, BeforeVariable };

// Whether and where the job exports the submitting shell's environment
// (the directive line prefix + " -V").
enum class ExportLine { None, AfterQueue, AfterResources };

// Writes the header: shell, output and error files, queue, [export],
// processor request of `processors`, [export], [job name], the
// working-directory echo and the change into that directory.
//
// Grid Engine names a job after its file and refuses a name that begins
// with a digit (the pair jobs are NN-MM.pbs): a job whose file name does
// not begin with a letter passes `sge_job_name`, which SGE headers carry
// as "#$ -N name". PBS headers never carry it.
void write_job_header(transport::GeneratedText& job, const SetupSettings& s, int processors,
                      EchoForm echo, ExportLine export_line,
                      const std::string& sge_job_name = {});

}  // namespace quask::ct_setup
