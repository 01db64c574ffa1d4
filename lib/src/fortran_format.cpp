// Edit-descriptor formats: parsed once into a flat program of nodes, then
// run over the items of each WRITE with Fortran's rules for records,
// positioning, termination and format reversion.
#include "quask/fortran_format.hpp"

#include <cctype>
#include <cstring>
#include <ostream>
#include <stdexcept>

#include "fortran_edit.hpp"

namespace quask::fortran {

using detail::ExpForm;

namespace {

// Kinds of program node. The first six are data descriptors that each consume one item (see
// is_data); the rest move the record position, end records, set the scale, stop early, or bracket
// a repeated group.
enum class Op {
  Int,      // Iw.m
  Fixed,    // Fw.d
  Exp,      // Ew.dEe, Dw.d, ESw.dEe, ENw.dEe
  General,  // Gw.dEe
  Logical,  // Lw
  Text,     // A / Aw
  Literal,  // quoted text
  Skip,     // nX, TRn
  Back,     // TLn
  Tab,      // Tn
  Slash,    // new record
  Colon,    // stop when no items remain
  Scale,    // kP
  Dollar,   // $: the WRITE ends without ending its last record
  GroupStart,
  GroupEnd,
};

// One program step; which fields matter depends on op. A repeated data descriptor or slash is
// stored as that many copies, so n is used only by positioning, scale and group nodes. e = -1 and
// m = -1 mean the descriptor gave no Ee or .m part.
struct Node {
  Op op;
  int w = 0, d = 0, e = -1, m = -1;  // width, decimals, exponent digits, minimum digits
  ExpForm form = ExpForm::E;
  int n = 0;                         // count of X/T/TL/TR/P, repeat of a group
  int match = 0;                     // GroupStart: index of its GroupEnd and back
  std::size_t lit = 0, lit_len = 0;  // literal text within Impl::text
};

// Data descriptors are exactly the nodes that take an item; the constructor also uses this to
// decide whether a format, or its reversion part, can consume items at all.
bool is_data(Op op) {
  return op == Op::Int || op == Op::Fixed || op == Op::Exp || op == Op::General ||
         op == Op::Logical || op == Op::Text;
}

// The outer list is depth 0 and each group adds one, so list() accepts at most 32 nested groups;
// run() sizes its frame stack from the same constant.
constexpr int kMaxDepth = 32;

// Recursive-descent parser that appends nodes to the caller's vector and literal texts to the
// caller's shared string, records where format reversion restarts, and reports every syntax error
// as std::invalid_argument quoting the whole spec.
class Parser {
 public:
  Parser(std::string_view spec, std::vector<Node>& nodes, std::string& text)
      : s_(spec), nodes_(nodes), text_(text) {}

  void parse() {
    // The outer parentheses are optional.
    std::size_t b = 0, e = s_.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s_[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s_[e - 1]))) --e;
    // The outer pair is dropped only when the first '(' closes at the last character: in
    // "(I3),(I4)" the first group closes at index 3, so both groups stay and the text is read as a
    // list of two groups.
    if (b < e && s_[b] == '(' && matching_paren(b) == e - 1) {
      ++b;
      --e;
    }
    pos_ = b;
    end_ = e;
    list(0);
    // list() stops at a ')' it does not consume, so leftover text here can only start with an
    // unmatched closing parenthesis.
    if (pos_ < end_) fail("unexpected ')'");
  }

 private:
  [[noreturn]] void fail(const std::string& why) const {
    throw std::invalid_argument("bad format \"" + std::string(s_) + "\": " + why);
  }

  // Returns the index of the ')' closing the '(' at open, ignoring parentheses inside quoted
  // literals, or npos when it never closes. A doubled quote inside a literal just closes and
  // reopens the quote, which leaves the result unchanged.
  std::size_t matching_paren(std::size_t open) const {
    int depth = 0;
    char quote = 0;
    for (std::size_t i = open; i < s_.size(); ++i) {
      const char c = s_[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        return i;
      }
    }
    return std::string_view::npos;
  }

  void skip_blanks() {
    while (pos_ < end_ && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }
  // Next significant character, upper-cased so descriptors are case-insensitive; '\0' stands for
  // the end of the text.
  char peek() {
    skip_blanks();
    return pos_ < end_ ? static_cast<char>(std::toupper(static_cast<unsigned char>(s_[pos_])))
                       : '\0';
  }
  bool digit_next() {
    skip_blanks();
    return pos_ < end_ && std::isdigit(static_cast<unsigned char>(s_[pos_]));
  }
  // An unsigned number (blanks inside are ignored, as in a format).
  int number() {
    if (!digit_next()) fail("number expected");
    // Blanks between digits are skipped, so "1 2" reads as 12. Checking the limit after each digit
    // keeps v far from overflowing.
    long v = 0;
    while (digit_next()) {
      v = v * 10 + (s_[pos_++] - '0');
      if (v > detail::kMaxCount) fail("number too large");
    }
    return static_cast<int>(v);
  }
  int optional_number(int def) { return digit_next() ? number() : def; }

  // Reads items up to the closing ')' or the end. Runs of commas are accepted; a slash or colon
  // needs no comma before it, and item() tells whether the next item needs one.
  void list(int depth) {
    if (depth > kMaxDepth) fail("groups nested too deeply");
    bool need_sep = false;
    for (;;) {
      char c = peek();
      if (c == '\0' || c == ')') return;
      if (c == ',') {
        ++pos_;
        need_sep = false;
        continue;
      }
      if (need_sep && c != '/' && c != ':') fail("',' expected");
      need_sep = item(depth);
    }
  }

  // Parses one item; returns whether a separator is required after it.
  bool item(int depth) {
    // An optional sign and number may lead the item: a repeat count, the k of kP or the n of nX.
    bool negative = false, has_number = false;
    int n = 1;
    char c = peek();
    // A sign must be followed directly by digits and is allowed only on a scale factor, so "-2P"
    // passes and "-3X" fails below.
    if (c == '+' || c == '-') {
      negative = c == '-';
      ++pos_;
      c = peek();
      if (!digit_next()) fail("number expected after sign");
    }
    if (digit_next()) {
      n = number();
      has_number = true;
      c = peek();
    }
    if (negative && c != 'P') fail("a sign belongs only to a scale factor");
    // Zero is accepted only as a scale factor or as a skip of nothing (0P, 0X).
    if (has_number && n == 0 && c != 'P' && c != 'X') fail("repeat count 0");
    if (c == '(') {
      const std::size_t start = nodes_.size();
      Node g{Op::GroupStart};
      g.n = n;
      nodes_.push_back(g);
      ++pos_;
      list(depth + 1);
      if (peek() != ')') fail("')' expected");
      ++pos_;
      Node ge{Op::GroupEnd};
      ge.match = static_cast<int>(start);
      nodes_.push_back(ge);
      nodes_[start].match = static_cast<int>(nodes_.size() - 1);
      // Only top-level groups become the reversion point, and each later one replaces an earlier,
      // so reversion restarts at the last outer group, repeat count included, or at node 0 when
      // the format has none.
      if (depth == 0) reversion_candidate = static_cast<int>(start);
      return true;
    }
    if (c == '\'' || c == '"') {
      // A literal takes no repeat count and needs no comma after it, so "'x='I3" parses.
      if (has_number) fail("repeat count on a literal");
      literal(s_[pos_]);
      return false;
    }
    ++pos_;
    switch (c) {
      case '/':
        // "3/" becomes three separate Slash nodes, ending three records.
        for (int i = 0; i < n; ++i) nodes_.push_back(Node{Op::Slash});
        return false;
      case ':':
        nodes_.push_back(Node{Op::Colon});
        return false;
      case '$':
        if (has_number) fail("repeat count on $");
        nodes_.push_back(Node{Op::Dollar});
        return true;
      case 'P': {
        if (!has_number) fail("scale factor without a number");
        Node p{Op::Scale};
        p.n = negative ? -n : n;
        // The limit is checked on the magnitude, so -100P and 100P both pass.
        if (n > detail::kMaxScale) fail("scale factor too large");
        nodes_.push_back(p);
        return false;  // "1PE12.4" needs no comma
      }
      case 'X': {
        Node x{Op::Skip};
        x.n = n;
        nodes_.push_back(x);
        return true;
      }
      // T, TL and TR all require a count; TRn becomes the same Skip node as nX. Tn must be at
      // least 1 because RecordWriter::tab turns it into the zero-based column n-1.
      case 'T': {
        if (has_number) fail("repeat count on T");
        Node t{Op::Tab};
        const char k = peek();
        if (k == 'L' || k == 'R') {
          ++pos_;
          t.op = k == 'L' ? Op::Back : Op::Skip;
        }
        t.n = number();
        if (t.op == Op::Tab && t.n < 1) fail("T position must be at least 1");
        nodes_.push_back(t);
        return true;
      }
      default:
        break;
    }
    // One node is built and then pushed n times below, so "3I4" yields three identical Int nodes.
    Node d{Op::Int};
    switch (c) {
      case 'I':
        d.op = Op::Int;
        d.w = number();
        if (peek() == '.') {
          ++pos_;
          d.m = number();
          // m is compared only with a positive width; width 0 asks for the narrowest field.
          if (d.w > 0 && d.m > d.w) fail("minimum digits exceed the field width");
        }
        break;
      case 'F':
        d.op = Op::Fixed;
        d.w = number();
        point_decimals(d);
        break;
      case 'E':
      case 'D':
      case 'G': {
        d.op = c == 'G' ? Op::General : Op::Exp;
        d.form = c == 'D' ? ExpForm::D : ExpForm::E;
        // ES and EN are recognised only after E; D never takes an Ee part, and G shares the E
        // parsing while its node keeps form E.
        if (c == 'E' && (peek() == 'S' || peek() == 'N')) {
          d.form = peek() == 'S' ? ExpForm::ES : ExpForm::EN;
          ++pos_;
        }
        d.w = number();
        if (d.w == 0) fail("zero width on an exponent or general descriptor");
        point_decimals(d);
        if (c != 'D' && peek() == 'E') {
          ++pos_;
          d.e = number();
        }
        break;
      }
      case 'L':
        d.op = Op::Logical;
        d.w = number();
        break;
      case 'A':
        d.op = Op::Text;
        // A without a width stores -1, which put_text reads as the text's own length.
        d.w = optional_number(-1);
        break;
      default:
        fail(std::string("unknown edit descriptor '") + c + "'");
    }
    if (d.op != Op::Text) {
      detail::check_numeric_field(d.w, d.op == Op::Int ? std::max(d.m, 0) : d.d, s_, d.e);
    }
    for (int i = 0; i < n; ++i) nodes_.push_back(d);
    return true;
  }

  // The .d part is mandatory for F, E, D and G.
  void point_decimals(Node& d) {
    if (peek() != '.') fail("'.d' expected");
    ++pos_;
    d.d = number();
  }

  // Copies a quoted literal into the shared text buffer as written, without upper-casing, turning
  // a doubled quote into one. The node keeps an offset and length rather than a pointer, since
  // later appends can move the string's storage.
  void literal(char quote) {
    ++pos_;
    Node l{Op::Literal};
    l.lit = text_.size();
    for (;;) {
      if (pos_ >= end_) fail("unterminated literal");
      const char c = s_[pos_++];
      if (c == quote) {
        if (pos_ < end_ && s_[pos_] == quote) {
          text_.push_back(quote);
          ++pos_;
          continue;
        }
        break;
      }
      text_.push_back(c);
    }
    l.lit_len = text_.size() - l.lit;
    nodes_.push_back(l);
  }

 public:
  // Index of the last top-level GroupStart, or 0 when the format has no outer group.
  int reversion_candidate = 0;

 private:
  std::string_view s_;
  std::size_t pos_ = 0, end_ = 0;
  std::vector<Node>& nodes_;
  std::string& text_;
};

// The record being built at the end of an output string.
class RecordWriter {
 public:
  // start_ is where the current record begins in out, so earlier records in the string are never
  // touched. pos_ is the column and may lie past the written characters or before their end: put()
  // pads with blanks in the first case and overwrites in the second. Moving past the end writes
  // nothing by itself, so a trailing X or TR adds no blanks.
  explicit RecordWriter(std::string& out) : out_(out), start_(out.size()) {}

  // Example: record "ABCDE" after T3 has pos_ 2; putting "xyzw" overwrites min(4, 5-2) = 3
  // characters and appends "w", giving "ABxyzw" with pos_ 6.
  void put(const char* s, std::size_t n) {
    const std::size_t cur = out_.size() - start_;
    if (pos_ >= cur) {
      if (pos_ > cur) out_.append(pos_ - cur, ' ');
      out_.append(s, n);
    } else {
      const std::size_t over = std::min(n, cur - pos_);
      out_.replace(start_ + pos_, over, s, over);
      if (n > over) out_.append(s + over, n - over);
    }
    pos_ += n;
  }
  // Text under an A descriptor of width w (w < 0: the text's length): the
  // first w characters, or the text right-justified in w.
  void put_text(std::string_view s, int w) {
    // A text shorter than w goes through edit_a to get leading blanks; otherwise the first w
    // characters (or all, for w < 0) are put directly without a copy.
    if (w >= 0 && static_cast<std::size_t>(w) > s.size()) {
      const std::string a = edit_a(s, w);
      put(a.data(), a.size());
    } else {
      put(s.data(), w < 0 ? s.size() : static_cast<std::size_t>(w));
    }
  }
  void skip(int n) { pos_ += static_cast<std::size_t>(n); }
  // TLn cannot move before the start of the record; it stops at column 0.
  void back(int n) { pos_ = pos_ > static_cast<std::size_t>(n) ? pos_ - n : 0; }
  void tab(int n) { pos_ = static_cast<std::size_t>(n - 1); }
  // Resets the column and moves start_ past the newline, so later tabs cannot reach back into the
  // previous record.
  void new_record() {
    out_.push_back('\n');
    start_ = out_.size();
    pos_ = 0;
  }

 private:
  std::string& out_;
  std::size_t start_;
  std::size_t pos_ = 0;
};

const char* kind_name(Item::Kind k) {
  switch (k) {
    case Item::Kind::Int:
      return "an integer";
    case Item::Kind::Real:
      return "a real";
    case Item::Kind::Logical:
      return "a logical";
    case Item::Kind::Text:
      return "a text";
  }
  return "?";
}

}  // namespace

// The parsed program behind a Format. text holds every literal back to back and nodes refer to it
// by offset; copying a Format copies this whole struct.
struct Format::Impl {
  std::string spec;
  std::vector<Node> nodes;
  std::string text;  // literal texts
  // Node index where the program restarts when items remain at its end.
  int reversion = 0;
  bool has_data = false;
  bool reversion_has_data = false;  // a data descriptor from the reversion point on

  // Returns whether a "$" asked to leave the last record open.
  bool run(std::string& out, const std::vector<Item>& items) const;
  [[noreturn]] void mismatch(const Item& item, std::size_t index, const char* wanted) const {
    throw std::invalid_argument("format \"" + spec + "\": item " + std::to_string(index + 1) +
                                " is " + kind_name(item.kind) + ", the descriptor wants " + wanted);
  }
};

// Interprets the program for one WRITE. pc walks nodes; a group pushes a frame holding its first
// body node and its remaining repeats; data nodes consume items in order. The run stops at the
// first data descriptor met after the items are used up, so literals up to that point are still
// written. Reaching the end with items left starts a new record and restarts at the reversion
// point; scale and the $ flag carry over.
bool Format::Impl::run(std::string& out, const std::vector<Item>& items) const {
  // Without a data descriptor no item could ever be consumed. An empty item list still runs the
  // format and writes its literals up to the first data descriptor.
  if (!items.empty() && !has_data) {
    throw std::invalid_argument("format \"" + spec + "\" has no edit descriptor for its items");
  }
  RecordWriter rec(out);
  // At most kMaxDepth groups are open at once, and every frame is popped before pc reaches the
  // end, so each reversion starts from an empty stack.
  struct Frame {
    int start;
    int left;
  } stack[kMaxDepth + 2];
  int sp = 0;
  int scale = 0;
  bool open_end = false;
  std::size_t next = 0;
  const int size = static_cast<int>(nodes.size());
  char buf[detail::kFieldBuffer];
  int pc = 0;
  for (;;) {
    if (pc == size) {
      if (next == items.size()) break;
      // A reversion part without data descriptors would write records forever without consuming an
      // item, so it is rejected while items remain.
      if (!reversion_has_data) {
        throw std::invalid_argument("format \"" + spec +
                                    "\" repeats without an edit descriptor for its items");
      }
      if (!open_end) rec.new_record();  // after "$" gfortran stays in the record
      pc = reversion;
      continue;
    }
    const Node& nd = nodes[pc];
    if (is_data(nd.op)) {
      if (next == items.size()) break;
      const Item& it = items[next];
      int n = 0;
      switch (nd.op) {
        case Op::Int:
          if (it.kind != Item::Kind::Int) mismatch(it, next, "an integer");
          n = detail::put_int(buf, it.i, nd.w, nd.m);
          break;
        case Op::Fixed:
          if (it.kind != Item::Kind::Real) mismatch(it, next, "a real");
          n = detail::put_fixed(buf, it.d, nd.w, nd.d, scale);
          break;
        case Op::Exp:
          if (it.kind != Item::Kind::Real) mismatch(it, next, "a real");
          n = detail::put_exp(buf, it.d, nd.w, nd.d, nd.e, scale, nd.form);
          break;
        case Op::General:
          // G accepts every item kind; integers ignore d and e, and logicals and texts use only
          // the width.
          switch (it.kind) {
            case Item::Kind::Real:
              n = detail::put_general(buf, it.d, nd.w, nd.d, nd.e, scale);
              break;
            case Item::Kind::Int:
              n = detail::put_int(buf, it.i, nd.w, -1);
              break;
            case Item::Kind::Logical:
              n = detail::put_logical(buf, it.l, nd.w);
              break;
            case Item::Kind::Text:
              // Text is written straight into the record, leaving n at 0 so nothing is put from
              // buf afterwards.
              rec.put_text(it.s, nd.w);
              break;
          }
          break;
        case Op::Logical:
          if (it.kind != Item::Kind::Logical) mismatch(it, next, "a logical");
          n = detail::put_logical(buf, it.l, nd.w);
          break;
        case Op::Text:
          if (it.kind != Item::Kind::Text) mismatch(it, next, "a text");
          rec.put_text(it.s, nd.w);
          break;
        default:
          break;
      }
      if (n > 0) rec.put(buf, static_cast<std::size_t>(n));
      ++next;
      ++pc;
      continue;
    }
    switch (nd.op) {
      case Op::GroupStart:
        // left counts passes still due after this one: a group with count 3 runs its body, then
        // jumps back twice from its GroupEnd.
        stack[sp++] = Frame{pc + 1, nd.n - 1};
        break;
      case Op::GroupEnd: {
        Frame& f = stack[sp - 1];
        if (f.left > 0) {
          --f.left;
          pc = f.start;
          continue;
        }
        --sp;
        break;
      }
      case Op::Literal:
        rec.put(text.data() + nd.lit, nd.lit_len);
        break;
      case Op::Skip:
        rec.skip(nd.n);
        break;
      case Op::Back:
        rec.back(nd.n);
        break;
      case Op::Tab:
        rec.tab(nd.n);
        break;
      case Op::Slash:
        rec.new_record();
        break;
      case Op::Colon:
        // The colon ends the WRITE at once when no items remain, so literals after it are not
        // written.
        if (next == items.size()) return open_end;
        break;
      case Op::Dollar:
        open_end = true;
        break;
      case Op::Scale:
        // The scale stays in force for later F, E and G fields, across groups and reversion, until
        // the next kP.
        scale = nd.n;
        break;
      default:
        break;
    }
    ++pc;
  }
  return open_end;
}

// Parsing happens here, so syntax errors throw from the constructor; has_data and
// reversion_has_data are computed once from the finished node list.
Format::Format(std::string_view spec) : impl_(std::make_unique<Impl>()) {
  impl_->spec = std::string(spec);
  Parser p(spec, impl_->nodes, impl_->text);
  p.parse();
  impl_->reversion = p.reversion_candidate;
  for (std::size_t k = 0; k < impl_->nodes.size(); ++k) {
    const bool data = is_data(impl_->nodes[k].op);
    impl_->has_data = impl_->has_data || data;
    if (static_cast<int>(k) >= impl_->reversion) {
      impl_->reversion_has_data = impl_->reversion_has_data || data;
    }
  }
}

Format::~Format() = default;
// Copies get their own Impl, so two Formats never share a parsed program.
Format::Format(const Format& o) : impl_(std::make_unique<Impl>(*o.impl_)) {}
Format& Format::operator=(const Format& o) {
  if (this != &o) impl_ = std::make_unique<Impl>(*o.impl_);
  return *this;
}
Format::Format(Format&&) noexcept = default;
Format& Format::operator=(Format&&) noexcept = default;

// Records are joined by '\n' with no final newline, whether or not the format used $.
std::string Format::format(const std::vector<Item>& items) const {
  std::string out;
  impl_->run(out, items);
  return out;
}

// Appends to out; the final newline is added only when no $ asked to keep the last record open.
void Format::write(std::string& out, const std::vector<Item>& items) const {
  if (!impl_->run(out, items)) out.push_back('\n');
}

void Format::write(std::ostream& os, const std::vector<Item>& items) const {
  // The buffer belongs to the calling thread and is cleared each time because write(std::string&)
  // appends.
  thread_local std::string out;  // reused: no allocation per record in output loops
  out.clear();
  write(out, items);
  os.write(out.data(), static_cast<std::streamsize>(out.size()));
}

const std::string& Format::spec() const { return impl_->spec; }

namespace {
std::string field(int n, const char* buf) { return std::string(buf, static_cast<std::size_t>(n)); }
}  // namespace

// A negative m (none given) is checked as 0; as in the parser, m may not exceed a positive width.
std::string edit_i(std::int64_t v, int w, int m) {
  detail::check_numeric_field(w, m < 0 ? 0 : m, "edit_i");
  if (w > 0 && m > w) throw std::invalid_argument("edit_i: minimum digits exceed the field width");
  char buf[detail::kFieldBuffer];
  return field(detail::put_int(buf, v, w, m), buf);
}

std::string edit_f(double v, int w, int d) {
  detail::check_numeric_field(w, d, "edit_f");
  char buf[detail::kFieldBuffer];
  return field(detail::put_fixed(buf, v, w, d, 0), buf);
}

std::string edit_e(double v, int w, int d, int e) {
  detail::check_numeric_field(w, d, "edit_e", e);
  char buf[detail::kFieldBuffer];
  return field(detail::put_exp(buf, v, w, d, e, 0, ExpForm::E), buf);
}

std::string edit_es(double v, int w, int d, int e) {
  detail::check_numeric_field(w, d, "edit_es", e);
  char buf[detail::kFieldBuffer];
  return field(detail::put_exp(buf, v, w, d, e, 0, ExpForm::ES), buf);
}

std::string edit_g(double v, int w, int d, int e) {
  detail::check_numeric_field(w, d, "edit_g", e);
  if (w == 0) throw std::invalid_argument("edit_g: zero width");
  char buf[detail::kFieldBuffer];
  return field(detail::put_general(buf, v, w, d, e, 0), buf);
}

// Example: edit_a("ab", 4) gives "  ab" and edit_a("abcdef", 4) gives "abcd"; a negative width
// returns the whole text.
std::string edit_a(std::string_view s, int w) {
  if (w < 0) return std::string(s);
  const std::size_t width = static_cast<std::size_t>(w);
  if (width <= s.size()) return std::string(s.substr(0, width));
  std::string out(width - s.size(), ' ');
  out.append(s);
  return out;
}

// Example: text "ab", text "cd" and logical true give " abcd T": a blank starts the record, none
// goes between the two texts, one precedes T.
std::string list_directed(const std::vector<Item>& items) {
  std::string out;
  char buf[detail::kFieldBuffer];
  bool prev_text = false;
  for (std::size_t k = 0; k < items.size(); ++k) {
    const Item& it = items[k];
    const bool text = it.kind == Item::Kind::Text;
    // One blank starts the record and separates items; adjacent texts are
    // written without a separator.
    if (k == 0 || !(text && prev_text)) out.push_back(' ');
    int n = 0;
    switch (it.kind) {
      case Item::Kind::Int:
        // Integers use a field of 11 characters, or 20 for items marked wide.
        n = detail::put_int(buf, it.i, it.wide ? 20 : 11, -1);
        break;
      case Item::Kind::Real:
        n = detail::put_list_real(buf, it.d);
        break;
      case Item::Kind::Logical:
        buf[0] = it.l ? 'T' : 'F';
        n = 1;
        break;
      case Item::Kind::Text:
        // Text goes straight to out and n stays 0, so the append below adds nothing.
        out.append(it.s);
        break;
    }
    out.append(buf, static_cast<std::size_t>(n));
    prev_text = text;
  }
  return out;
}

}  // namespace quask::fortran
