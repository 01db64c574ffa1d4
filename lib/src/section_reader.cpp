// The section reader: one section of the control file is copied into its
// hidden copy, each key line is handed to the key table one at a time
// (through the key work file) and the conversion report is written.
#include "quask/section_reader.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "quask/checked_io.hpp"
#include "quask/errors.hpp"
#include "quask/file.hpp"
#include "quask/fortran_format.hpp"
#include "quask/strings.hpp"
#include "quask/work_file.hpp"
#include "list_value.hpp"

namespace fs = std::filesystem;

namespace quask {

namespace {

// A section with no key line; readinput names the section and the file.
struct NoKeyLines : Fatal {
  using Fatal::Fatal;
};

std::string read_text(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_report_head(std::ostream& os) {
  write_n_char(os, "-", 100);
  os << "  Unit conversion\n"
        "\n"
        "  au2fs   = 0.024188843265\n"
        "  au2ps   = 0.024188843265 x 10^(-3)\n"
        "  au2eV   = 27.21139617\n"
        "  au2cm   = 219474.6307\n"
        "  au2db   = 2.541580252938\n";
  write_n_char(os, "-", 100);
}

// The key name as the 30-column report field shows it (left-justified).
std::string name_field(const std::string& name) {
  std::string padded = name;
  if (padded.size() < 30) padded.resize(30, ' ');
  return padded;
}

// The table entry of a key name that may carry a subscript ("dmin(2)").
const fortran::KeyDef* find_key(const fortran::KeyTable& table, const std::string& name) {
  return table.find(trim(std::string_view(name).substr(0, name.find('('))));
}

// A text key may be given bare; it is taken as text whatever its first
// character (a letter-initial value is quoted anyway).
std::string quote_text(const std::string& value) {
  if (value.find('\'') == std::string::npos) return "'" + value + "'";
  if (value.find('"') == std::string::npos) return "\"" + value + "\"";
  return value;
}

void refuse_unit_word(const fortran::KeyDef& key, const std::string& name,
                      const std::string& unit) {
  using T = fortran::KeyDef::Type;
  std::string kind;
  if (key.type == T::Int32 || key.type == T::Int64) kind = "an integer";
  if (key.type == T::Logical) kind = "a logical value";
  if (key.type == T::Text) {
    throw Fatal(" Error: key " + name + " takes one text without blanks, found \"" + unit +
                "\" after its value");
  }
  if (kind.empty()) return;
  throw Fatal(" Error: key " + name + " takes " + kind + " without a unit word, found \"" + unit +
              "\"");
}

// A key line that gives more values than a unit word can follow.
[[noreturn]] void refuse_extra_values(const std::string& name, const std::string& key_line) {
  throw Fatal(" Error in the key line \"" + key_line + "\": more than one value for key " + name +
              " before its unit word");
}

// Whether a bare value reaches the key group in quotes, as text.
bool quoted_as_text(const std::string& value, BareValueQuoting quoting) {
  std::string text = quoting == BareValueQuoting::letter_first ? value.substr(0, 1) : value;
  return is_letter(text);
}

// A logical key takes an optional point, then T or F in either case, the
// rest of the value ignored; a value read as text, a quoted one, a lone
// point or any other first character is refused.
void refuse_bad_logical(const std::string& name, const std::string& value, bool as_text,
                        BareValueQuoting quoting) {
  bool unused = false;
  if (!as_text && fortran::detail::parse_logical(value, unused)) return;
  std::string message = " Error: key " + name +
                        " takes a logical value such as .true. or .false., found \"" + value +
                        "\"";
  if (as_text) {
    message += quoting == BareValueQuoting::letter_first
                   ? ", which begins with a letter and is read as text"
                   : ", which is made of letters only and is read as text";
  }
  throw Fatal(message);
}

// Opens the control file for reading; a missing one, or one that is not a
// regular file (a folder, device or FIFO, which would be read without end),
// is refused before it is opened.
std::ifstream open_control_file(const std::string& name) {
  std::error_code err;
  if (!fs::exists(name, err)) throw Fatal(" Error: control file " + name + " does not exist");
  refuse_irregular_input(name, "control file");
  std::ifstream in(name);
  if (!in.is_open()) throw Fatal(" Error: control file " + name + " cannot be opened");
  return in;
}

// The key work file: created exclusively next to the (run-unique) hidden
// copy and removed however the reading ends.
class KeyWorkFile {
 public:
  explicit KeyWorkFile(std::string name) : name_(std::move(name)) {
    const int fd = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
      throw Fatal(" Error: cannot create the key work file " + name_ + " (" +
                  std::strerror(errno) + ")");
    }
    ::close(fd);
  }
  ~KeyWorkFile() { ::unlink(name_.c_str()); }
  KeyWorkFile(const KeyWorkFile&) = delete;
  KeyWorkFile& operator=(const KeyWorkFile&) = delete;
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

// Every real number a key line gave must be finite.
void require_finite_key(const fortran::KeyDef& key, const std::string& name,
                        const std::string& value) {
  if (key.type != fortran::KeyDef::Type::Real) return;
  const double* v = static_cast<const double*>(key.p);
  for (int i = 0; i < key.count; ++i) {
    require_finite(v[i], "the value of key " + name, value);
  }
}

// Refuses an output file that is the same file as an input of the step:
// " Error: the <output> would replace <input>".
void refuse_replacing(const std::string& out, const std::string& in, const std::string& what_out,
                      const std::string& what_in) {
  if (same_file(out, in)) throw Fatal(" Error: the " + what_out + " would replace " + what_in);
}

}  // namespace

void extract_input(const std::string& finp, const std::string& fout, std::string_view bc,
                   std::string_view ec) {
  const std::string name = trim(finp);
  std::ifstream in = open_control_file(name);
  refuse_replacing(fout, name, "section copy " + trim(fout), "the control file " + name);
  std::ofstream out(trim(fout), std::ios::binary | std::ios::trunc);
  if (!out) throw Fatal(" Error: cannot write the section copy " + trim(fout));

  const std::string open_marker = trim_both(bc);
  const std::string close_marker = trim_both(ec);
  std::string line;
  auto next_clean_line = [&]() {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();  // CR LF line ends
    del_comment1(line);
    line = trim(line);
    return true;
  };
  bool found = false;
  while (!found && next_clean_line()) found = !line.empty() && line == open_marker;
  while (found && next_clean_line() && line != close_marker) {
    if (!line.empty()) out << ' ' << line << '\n';
  }
  if (in.bad()) throw Fatal(" Error: reading the control file " + name + " failed");
  // A full disk must not pass for an empty section.
  close_output(out, trim(fout));
}

void readinput(const std::string& finp, const std::string& fconvert, std::string_view bc,
               std::string_view ec, const ReadInput& read_input) {
  const std::string name = trim_both(finp);
  if (name.empty()) throw Fatal(" Error: no control file given");
  open_control_file(name);  // refused before any work file is made
  const std::string report = trim(fconvert);
  refuse_replacing(report, name, "conversion report " + report + " of control file " + name,
                   "the control file");

  // The hidden copy (and the key work file named after it) are unique to
  // this run: programs started together in one folder never share them.
  WorkFile hidden(hidden_copy_name(name));
  extract_input(name, hidden.name(), bc, ec);
  try {
    read_input(hidden.name(), fconvert);
  } catch (const NoKeyLines&) {
    throw Fatal(" Error: no key found in section " + trim(bc) + " of " + name);
  }
  hidden.remove();
}

void read_input_table(const std::string& fnew, const std::string& fconvert,
                      const fortran::KeyTable& table, const KeyReaderOptions& options) {
  static const fortran::Format with_unit(
      "(2x,a30,x,\"=\",x,E25.15,x,\"au\",x,\"=\",f17.8,x,a)");
  static const fortran::Format without_unit("(2x,a30,x,\"=\",x,a)");

  const std::string report_name = trim(fconvert);
  copy_file_checked(trim(fnew), report_name);
  const int nline = file::num_file_lines(fnew);
  const KeyWorkFile work(trim(fnew) + "_tmp");

  std::ifstream in(trim(fnew));
  std::ofstream report(report_name, std::ios::app);
  if (!report) throw Fatal(" Error: cannot write the conversion report " + report_name);
  write_report_head(report);

  for (int k = 0; k < nline; ++k) {
    std::string line;
    if (!std::getline(in, line)) break;
    const std::string key_line = trim_both(line);
    std::string name;
    std::string value;
    std::string unit;
    get_vars(line, name, value, unit);
    if (name.empty()) throw Fatal(" Error: no key name in the key line \"" + key_line + "\"");
    if (value.empty()) throw Fatal(" Error: no value for key " + name);
    const fortran::KeyDef* key = find_key(table, name);

    std::string assignment = "  " + name + " = ";
    std::string report_line;
    bool as_text = false;
    if (!unit.empty()) {
      // The number before the unit word is the whole value: a second one
      // after a comma (a decimal comma, 3,5 eV) is refused as any extra
      // value of the key is, never dropped.
      if (value.find(',') != std::string::npos) refuse_extra_values(name, key_line);
      double au = 0.0;
      try {
        au = char_to_real(value);
      } catch (const Fatal&) {
        if (key) refuse_unit_word(*key, name, unit);
        throw Fatal(" Error: the value \"" + value + "\" of key " + name +
                    " is not a number, but a unit word \"" + unit + "\" follows it");
      }
      get_au(au, unit);
      require_finite(au, "the value of key " + name, value + " " + unit);
      double in_unit = au;
      get_au_inverse(in_unit, unit);
      // The report shows the value back in its unit: it must be finite too.
      require_finite(in_unit, "the value of key " + name + " in " + unit,
                     value + " " + unit);
      assignment += fortran::edit_e(au, 25, 15);
      report_line = with_unit(name_field(name), au, in_unit, unit);
    } else {
      report_line = without_unit(name_field(name), value);
      as_text = quoted_as_text(value, options.quoting);
      if (as_text || (key && key->type == fortran::KeyDef::Type::Text && value[0] != '\'' &&
                      value[0] != '"')) {
        assignment += quote_text(value);
      } else {
        assignment += value;
      }
    }

    {
      std::ofstream out(work.name(), std::ios::trunc);
      out << " &" << options.group << '\n' << assignment << '\n' << " /\n";
      close_output(out, work.name());
    }
    report << report_line << '\n';
    report.flush();
    if (!report) throw Fatal(" Error: writing the file " + report_name + " failed");
    if (key && !unit.empty()) refuse_unit_word(*key, name, unit);
    // A word outside the table would leave the value unconverted.
    if (key && !unit.empty() && !is_unit_word(unit)) {
      throw Fatal(" Error: key " + name + ": unknown unit word \"" + unit +
                  "\"; the accepted words are " + unit_words_text());
    }
    if (key && key->type == fortran::KeyDef::Type::Logical && unit.empty()) {
      refuse_bad_logical(name, value, as_text, options.quoting);
    }
    try {
      fortran::read_namelist(read_text(work.name()), options.group, table);
    } catch (const fortran::NamelistError& e) {
      throw Fatal(" Error in the key line \"" + key_line + "\": " + e.what());
    }
    if (key) require_finite_key(*key, name, value);
  }

  write_n_char(report, "-", 100);
  close_output(report, report_name);
  if (nline == 0) throw NoKeyLines(" Error: no key found in " + trim(fnew));
}

void read_section_to_log(const std::string& finp, std::string_view bc,
                         const fortran::KeyTable& table, const std::string& logfile,
                         const std::function<void()>& check, const KeyReaderOptions& options) {
  const std::string fixed_report = ".input.convert";
  const std::string control = trim_both(finp);
  // The report is written under a name unique to this run; only when the
  // reading fails is it moved to its fixed name, for the user to inspect.
  WorkFile report(fixed_report);
  try {
    readinput(finp, report.name(), bc, "/",
              [&](const std::string& fnew, const std::string& fconvert) {
                read_input_table(fnew, fconvert, table, options);
              });
  } catch (const Fatal&) {
    if (!same_file(fixed_report, control)) {
      try {
        report.keep_as(fixed_report);
      } catch (const Fatal&) {
      }
    }
    throw;
  }
  const std::string log = trim(logfile);
  if (check) check();
  refuse_replacing(log, fixed_report, "log file " + log, fixed_report);
  refuse_replacing(log, control, "log file " + log, "the control file " + control);
  copy_file_checked(report.name(), log);
}

}  // namespace quask
