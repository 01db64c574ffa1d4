/*
 * Writes the opening lines of a job template for SGE or PBS: shell, output and error files, queue,
 * processor request, the optional " -V" line where asked, then an echo of and a change into the
 * submission directory.
 */
#include "stage_job_header.hpp"

#include <string>

namespace quask::transport::setup {

void stage_job_header(GeneratedText& text, const BatchSystem& batch, int n, ExportLine v) {
  const std::string d = batch.sge ? "#$" : "#PBS";
  const std::string workdir = batch.sge ? "$SGE_O_WORKDIR" : "$PBS_O_WORKDIR";
  text.line({d, " -S /bin/bash"});
  text.line({d, " -o stdout.txt"});
  text.line({d, " -e stderr.txt"});
  text.line({d, " -q ", value(batch.queue)});
  if (v == ExportLine::AfterQueue) text.line({d, " -V"});
  if (batch.sge) {
    text.line({d, " -pe mpich ", n});
  } else {
    text.line({d, " -l nodes=1:ppn=", n});
  }
  if (v == ExportLine::AfterResources) text.line({d, " -V"});
  text.line({"echo \"Working directory is \"", workdir});
  text.line({"cd ", workdir});
}

}  // namespace quask::transport::setup
