// Batch-job header lines.
#include "job_header.hpp"

namespace quask::ct_setup {

using transport::value;

void write_job_header(transport::GeneratedText& job, const SetupSettings& s, int processors,
                      EchoForm echo, ExportLine export_line, const std::string& sge_job_name) {
  const std::string& d = s.flagc;
  job.line({value(d), " -S /bin/bash"});
  job.line({value(d), " -o stdout.txt"});
  job.line({value(d), " -e stderr.txt"});
  job.line({value(d), " -q ", value(s.queue_name)});
  if (export_line == ExportLine::AfterQueue) job.line({value(d), " -V"});
  if (is_pbs(s)) {
    job.line({value(d), " -l nodes=1:ppn=", processors});
  } else {
    job.line({value(d), " -pe mpich ", processors});
  }
  if (export_line == ExportLine::AfterResources) job.line({value(d), " -V"});
  if (!is_pbs(s) && !sge_job_name.empty()) job.line({value(d), " -N ", sge_job_name});
  const std::string workdir = "$" + s.queue_type + "_O_WORKDIR";
  // The folder is quoted (a project path may hold blanks), and a job whose
  // folder cannot be entered stops instead of running in the home folder.
  if (echo == EchoForm::AfterVariable) {
    job.line({"echo \"Working directory is ", workdir, "\""});
  } else {
    job.line({"echo \"Working directory is \"\"", workdir, "\""});
  }
  job.line({"cd \"", workdir, "\" || exit 1"});
}

}  // namespace quask::ct_setup
