// The directive lines with which the walk and master-equation job templates
// begin.
#pragma once

#include "quask/transport/generated_text.hpp"
#include "stage_values.hpp"

namespace quask::transport::setup {

// Where the " -V" line (pass the submitting shell's environment) stands.
enum class ExportLine { AfterQueue, AfterResources };

// Header lines with processor count `n`, the " -V" line where asked and
// the working-directory echo with the closing quote before the variable.
void stage_job_header(GeneratedText& text, const BatchSystem& batch, int n, ExportLine v);

}  // namespace quask::transport::setup
