#include "walk_templates.hpp"

#include "quask/transport/generated_text.hpp"
#include "stage_job_header.hpp"
#include "stage_text.hpp"

namespace quask::transport::setup {
namespace {

// The body of both templates: one processor whatever processors_per_node
// says; the submitting script appends the marker line to each copy.
void walk_body(GeneratedText& t, const StageValues& v, const char* walker) {
  t.line("echo \"Starting running at\" `date`");
  t.line({"ct-prune.exe ", value(v.threshold)});
  t.line(walker);
  t.line("echo \"Finished running at\" `date`");
}

}  // namespace

void write_walk_template(const std::string& dir, const StageValues& v, std::ostream& out) {
  {
    GeneratedText t(in_dir(dir, "drovan.pbs"));
    stage_job_header(t, v.batch, 1, ExportLine::AfterResources);
    walk_body(t, v, "ct-walk.exe");
    t.close();
    announce(out, "drovan.pbs");
  }
  GeneratedText t(in_dir(dir, "rw-mobility.sh"));
  t.line("#!/bin/sh");
  t.line({"cd ", value(v.mcname), "-temp || exit 1"});
  t.lines({"echo", "echo \"mobility (direction):\"", "sh ct-axismob.sh", "echo",
           "echo \"mobility (averaged):\"", "sh ct-msdmob.sh", "sh exp-mob-temp.sh"});
  t.close();
}

void write_walk_template_tscan(const std::string& dir, const StageValues& v, std::ostream& out) {
  GeneratedText t(in_dir(dir, "drovan-temp.pbs"));
  stage_job_header(t, v.batch, 1, ExportLine::AfterQueue);
  walk_body(t, v, "ct-walk-tscan.exe");
  t.close();
  announce(out, "drovan-temp.pbs");
}

}  // namespace quask::transport::setup
