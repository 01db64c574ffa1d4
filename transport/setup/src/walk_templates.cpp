#include "walk_templates.hpp"

#include "job_header.hpp"
#include "quask/transport/generated_text.hpp"
#include "stage_text.hpp"

namespace quask::ct_setup {
namespace {

// The body of both templates: one processor whatever processors_per_node
// says; the submitting script appends the marker line to each copy. A
// failed ct-prune skips the walk (no walk on couplings of an earlier run)
// and the marker line is still reached.
void walk_body(transport::GeneratedText& t, const SetupSettings& s, const char* walker) {
  t.line("echo \"Starting running at\" `date`");
  t.line({"ct-prune.exe ", transport::value(s.integral_threshold), " &&"});
  t.line(walker);
  t.line("echo \"Finished running at\" `date`");
}

}  // namespace

void write_walk_template(const std::string& dir, const SetupSettings& s, std::ostream& out) {
  {
    transport::GeneratedText t(in_dir(dir, "drovan.pbs"));
    write_job_header(t, s, 1, EchoForm::BeforeVariable, ExportLine::AfterResources);
    walk_body(t, s, "ct-walk.exe");
    t.close();
    announce(out, "drovan.pbs");
  }
  transport::GeneratedText t(in_dir(dir, "rw-mobility.sh"));
  t.line("#!/bin/sh");
  t.line({"cd ", transport::value(s.mcname), "-temp || exit 1"});
  t.lines({"echo", "echo \"mobility (direction):\"", "sh ct-axismob.sh || exit 1", "echo",
           "echo \"mobility (averaged):\"", "sh ct-msdmob.sh || exit 1",
           "sh exp-mob-temp.sh || exit 1"});
  t.close();
}

void write_walk_template_tscan(const std::string& dir, const SetupSettings& s, std::ostream& out) {
  transport::GeneratedText t(in_dir(dir, "drovan-temp.pbs"));
  write_job_header(t, s, 1, EchoForm::BeforeVariable, ExportLine::AfterQueue);
  walk_body(t, s, "ct-walk-tscan.exe");
  t.close();
  announce(out, "drovan-temp.pbs");
}

}  // namespace quask::ct_setup
