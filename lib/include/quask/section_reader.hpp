// Control-file section reader: extracts one section ("&spec_tvcf" ... "/")
// of the control file into the hidden copy "." + base name, reads its key
// lines one by one with unit conversion into a family's key table, and
// writes the conversion report (".input.convert").
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "quask/namelist.hpp"

namespace quask {

// Left-adjusts the line and blanks it from its first "#" or "!".
void del_comment1(std::string& line);
// Left-adjusts a in place; true when the remaining text is non-blank and
// all ASCII letters up to its last non-blank character.
bool is_letter(std::string& a);
// Splits a key line at its first "=" into name, value and unit word; the
// line is replaced by the text after "=". A line without "=" throws Fatal.
void get_vars(std::string& line, std::string& var_name, std::string& var_value,
              std::string& var_unit);
// Free-form real number; anything else throws Fatal.
double char_to_real(std::string_view text);
// In-place conversion into (get_au) and out of (get_au_inverse) atomic
// units for the unit words a.u./au/k/cm-1/ev/fs/ps/db/debye.
void get_au(double& value, std::string_view unit);
void get_au_inverse(double& value, std::string_view unit);

// True for a word of the unit table (without regard to case); the key
// reader refuses any other word after a value.
bool is_unit_word(std::string_view unit);
// The unit table's words, comma-separated, for messages.
std::string unit_words_text();

// Name of the hidden section copy of a control file: "." + base name.
std::string hidden_copy_name(std::string_view finp);

// Copies the cleaned section bc..ec of finp into fout.
void extract_input(const std::string& finp, const std::string& fout, std::string_view bc,
                   std::string_view ec);

// A family's key reader: reads the hidden copy fnew, writes fconvert.
using ReadInput = std::function<void(const std::string& fnew, const std::string& fconvert)>;

// The whole chain: checks the control file (blank name, missing or
// unreadable file: Fatal), extracts the section, calls read_input, removes
// the hidden copy. A hidden copy, key work file or report that would be the
// control file (or one another) is refused; a section without key lines
// throws " Error: no key found in section <bc> of <finp>".
void readinput(const std::string& finp, const std::string& fconvert, std::string_view bc,
               std::string_view ec, const ReadInput& read_input);

// Which bare values (no unit word) reach the key group in quotes, as text.
enum class BareValueQuoting {
  // A value whose first character is a letter (the correlation-function
  // families): a logical is then only a point followed by T or F (.true.,
  // .F., .t); T, true or t1 are refused.
  letter_first,
  // A value of letters only (the sum-over-states family): T, true or Txyz
  // are refused for a logical, while t1, f0 and .true. are read as a
  // Fortran logical (a point optional, then T or F, the rest ignored).
  letters_only,
};

// Options of the table-driven key reader (step C of the section reader).
struct KeyReaderOptions {
  std::string group = "input";  // name of the key group in the work file
  BareValueQuoting quoting = BareValueQuoting::letter_first;
};

// The table-driven read_input: every family's reader is this with its own
// key table. Writes the report, the key work file per key line, assigns
// each key; errors throw Fatal (the report so far stays in fconvert). A
// bare value of a text key is taken as text whatever its first character;
// a second word after the value of an integer, logical or text key is
// refused. A logical value that the quoting rule makes text, or that is no
// logical (also a lone "."), is refused naming the key. A real value with
// a unit word that is not finite in atomic units or back in its unit is
// refused naming the key.
void read_input_table(const std::string& fnew, const std::string& fconvert,
                      const fortran::KeyTable& table, const KeyReaderOptions& options = {});

// The usual start of a program: readinput(finp, ".input.convert", bc, "/")
// with the table, then the report copied onto logfile (replacing it) and
// ".input.convert" removed. logfile is read after the keys are assigned,
// so pass a reference to the settings field. `check` (the program's own
// checks of the settings) runs before the copy; a log file that is the
// control file or the report is refused. On any refusal the report is
// removed and nothing is copied, so no file is replaced.
void read_section_to_log(const std::string& finp, std::string_view bc,
                         const fortran::KeyTable& table, const std::string& logfile,
                         const std::function<void()>& check = {},
                         const KeyReaderOptions& options = {});

}  // namespace quask
