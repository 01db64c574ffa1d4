// A stand-in for the quantum-chemistry program in the transport tests:
// "g09 name.com" writes name.log (and the check-point file the input
// names) from a small model of our own, so that the transfer-integral and
// reorganization-energy stages compute real numbers.
//
// Model of a pair calculation (route with "iop(3/33=1,5/33=2)"): each
// molecule has homo + 1 orthonormal basis functions, homo being half its
// electron count; its orbitals are the basis functions themselves, with
// energies ... < -0.50 < homo -0.20 < lumo -0.05 hartree. In the dimer
// the two frontier pairs overlap and couple with strengths that decay
// with the distance d of the molecules' centres:
//   S(h1,h2) = 0.020 exp(-(d - 3.5)/1.2),  F(h1,h2) = -0.0080 exp(-(d - 3.5)/1.2)
//   S(l1,l2) = 0.015 exp(-(d - 3.5)/1.4),  F(l1,l2) = +0.0030 exp(-(d - 3.5)/1.4)
// so that the effective transfer integrals (F - S e) / (1 - S^2), e the
// frontier orbital energy, are about -0.0040 and +0.0038 hartree at 3.5
// Angstrom for holes and electrons: neither carrier's coupling cancels.
// The dimer orbitals solve F C = S C E (Loewdin orthogonalisation), and
// are printed as the log prints them: overlap as a lower triangle, the
// orbitals in blocks of five with energies and coefficients in F10.5.
//
// Other routes (optimisation and frequencies) write a short log that ends
// in "Normal termination" and a text check-point file.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "quask/lapack.hpp"

namespace {

struct Atom {
  std::string symbol;
  double x, y, z;
};

struct Input {
  std::string chk;
  std::string route;
  std::vector<Atom> atoms;
};

int atomic_number(const std::string& s) {
  static const std::map<std::string, int> z = {{"H", 1},  {"He", 2}, {"Li", 3}, {"B", 5},
                                               {"C", 6},  {"N", 7},  {"O", 8},  {"F", 9},
                                               {"Si", 14}, {"P", 15}, {"S", 16}, {"Cl", 17},
                                               {"Br", 35}, {"I", 53}};
  auto it = z.find(s);
  if (it == z.end()) {
    std::cerr << "g09 stand-in: unknown element " << s << '\n';
    std::exit(2);
  }
  return it->second;
}

std::string trim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
  std::size_t b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b);
}

Input read_input(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << "g09 stand-in: cannot open " << path << '\n';
    std::exit(2);
  }
  Input inp;
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(trim(l));
  std::size_t i = 0;
  for (; i < lines.size() && !lines[i].empty() && lines[i][0] != '#'; ++i) {
    if (lines[i].rfind("%chk=", 0) == 0) inp.chk = lines[i].substr(5);
  }
  for (; i < lines.size() && !lines[i].empty(); ++i) inp.route += lines[i] + " ";
  ++i;                                                      // blank after the route
  while (i < lines.size() && !lines[i].empty()) ++i;         // title
  ++i;                                                      // blank after the title
  ++i;                                                      // charge and multiplicity
  for (; i < lines.size() && !lines[i].empty(); ++i) {
    // "(a2,3f10.4)": the symbol in columns 1-2, then three ten-column fields.
    std::string raw = lines[i];
    Atom a;
    a.symbol = trim(raw.substr(0, 2));
    std::istringstream rest(raw.substr(2));
    rest >> a.x >> a.y >> a.z;
    inp.atoms.push_back(a);
  }
  return inp;
}

struct Molecule {
  int homo = 0;
  double cx = 0, cy = 0, cz = 0;
};

Molecule molecule(const std::vector<Atom>& atoms) {
  Molecule m;
  int electrons = 0;
  for (const Atom& a : atoms) {
    electrons += atomic_number(a.symbol);
    m.cx += a.x / atoms.size();
    m.cy += a.y / atoms.size();
    m.cz += a.z / atoms.size();
  }
  m.homo = electrons / 2;
  return m;
}

// Splits the atoms of a dimer into its two molecules: the first molecule
// is the leading run of atoms with the composition of the whole's half.
std::vector<std::vector<Atom>> split_dimer(const std::vector<Atom>& atoms) {
  const std::size_t half = atoms.size() / 2;
  return {std::vector<Atom>(atoms.begin(), atoms.begin() + half),
          std::vector<Atom>(atoms.begin() + half, atoms.end())};
}

double orbital_energy(int k, int homo) {
  if (k == homo) return -0.20;
  if (k == homo + 1) return -0.05;
  return -0.50 - 0.05 * (homo - 1 - k);
}

std::string d_exp(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%14.6E", v);
  std::string s = buf;
  for (char& c : s) {
    if (c == 'E') c = 'D';
  }
  return s;
}

void write_lowtri(std::ostream& out, const std::vector<double>& a, int n) {
  out << " *** Overlap ***\n";
  for (int jb = 1; jb <= n; jb += 5) {
    const int je = std::min(n, jb + 4);
    std::string head = "      ";
    for (int j = jb; j <= je; ++j) {
      char b[20];
      std::snprintf(b, sizeof b, "%14d", j);
      head += b;
    }
    out << head << '\n';
    for (int jj = jb; jj <= n; ++jj) {
      char b[20];
      std::snprintf(b, sizeof b, "%6d", jj);
      out << b;
      for (int kk = jb; kk <= std::min(jj, je); ++kk) out << d_exp(a[(jj - 1) + (kk - 1) * n]);
      out << '\n';
    }
  }
}

void write_mos(std::ostream& out, const std::vector<double>& e, const std::vector<double>& c,
               int n) {
  out << " Alpha MOs:\n";
  for (int jb = 1; jb <= n; jb += 5) {
    const int je = std::min(n, jb + 4);
    std::string head = "                     ";
    for (int j = jb; j <= je; ++j) {
      char b[20];
      std::snprintf(b, sizeof b, "%10d", j);
      head += b;
    }
    out << head << '\n';
    out << "     Eigenvalues --  ";
    for (int j = jb; j <= je; ++j) {
      char b[20];
      std::snprintf(b, sizeof b, "%10.5f", e[j - 1]);
      out << b;
    }
    out << '\n';
    for (int k = 1; k <= n; ++k) {
      char lab[32];
      std::snprintf(lab, sizeof lab, "%4d 1   X  1S        ", k);
      out << std::string(lab).substr(0, 21);
      for (int j = jb; j <= je; ++j) {
        char b[20];
        std::snprintf(b, sizeof b, "%10.5f", c[(k - 1) + (j - 1) * n]);
        out << b;
      }
      out << '\n';
    }
  }
}

// Generalised symmetric eigenproblem F C = S C E through S^(-1/2).
void solve(int n, const std::vector<double>& f, const std::vector<double>& s,
           std::vector<double>& e, std::vector<double>& c) {
  std::vector<double> u = s, w(n), work(std::max(1, 3 * n) * 4);
  int lwork = static_cast<int>(work.size()), info = 0;
  dsyev_("V", "U", &n, u.data(), &n, w.data(), work.data(), &lwork, &info, 1, 1);
  if (info != 0) std::exit(3);
  std::vector<double> x(n * n, 0.0);  // S^(-1/2) = U diag(w^-1/2) U^T
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) x[i + j * n] += u[i + k * n] * u[j + k * n] / std::sqrt(w[k]);
  std::vector<double> t(n * n, 0.0), fp(n * n, 0.0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) t[i + j * n] += f[i + k * n] * x[k + j * n];
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) fp[i + j * n] += x[k + i * n] * t[k + j * n];
  e.assign(n, 0.0);
  dsyev_("V", "U", &n, fp.data(), &n, e.data(), work.data(), &lwork, &info, 1, 1);
  if (info != 0) std::exit(3);
  c.assign(n * n, 0.0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) c[i + j * n] += x[i + k * n] * fp[k + j * n];
}

void pair_log(std::ostream& out, const Input& inp, bool dimer) {
  out << " Entering Gaussian System (stand-in of the transport tests)\n";
  if (!dimer) {
    const Molecule m = molecule(inp.atoms);
    const int n = m.homo + 1;
    std::vector<double> e(n), c(n * n, 0.0);
    for (int k = 1; k <= n; ++k) {
      e[k - 1] = orbital_energy(k, m.homo);
      c[(k - 1) + (k - 1) * n] = 1.0;
    }
    char b[128];
    std::snprintf(b, sizeof b, "    NBasis =%4d RedAO= T EigKep=  1.00D-06  NBF=%6d", n, n);
    out << b << '\n';
    write_mos(out, e, c, n);
  } else {
    const auto parts = split_dimer(inp.atoms);
    const Molecule m1 = molecule(parts[0]), m2 = molecule(parts[1]);
    const int n1 = m1.homo + 1, n2 = m2.homo + 1, n = n1 + n2;
    std::vector<double> f(n * n, 0.0), s(n * n, 0.0);
    for (int k = 1; k <= n1; ++k) f[(k - 1) * (n + 1)] = orbital_energy(k, m1.homo);
    for (int k = 1; k <= n2; ++k) f[(n1 + k - 1) * (n + 1)] = orbital_energy(k, m2.homo);
    for (int k = 0; k < n; ++k) s[k * (n + 1)] = 1.0;
    const double d = std::sqrt((m1.cx - m2.cx) * (m1.cx - m2.cx) +
                               (m1.cy - m2.cy) * (m1.cy - m2.cy) +
                               (m1.cz - m2.cz) * (m1.cz - m2.cz));
    auto set = [&](int i, int j, double fv, double sv) {
      f[i + j * n] = f[j + i * n] = fv;
      s[i + j * n] = s[j + i * n] = sv;
    };
    const double dh = std::exp(-(d - 3.5) / 1.2), dl = std::exp(-(d - 3.5) / 1.4);
    set(m1.homo - 1, n1 + m2.homo - 1, -0.0080 * dh, 0.020 * dh);
    set(m1.homo, n1 + m2.homo, 0.0030 * dl, 0.015 * dl);
    std::vector<double> e, c;
    solve(n, f, s, e, c);
    char b[128];
    std::snprintf(b, sizeof b, "    NBasis =%4d RedAO= T EigKep=  1.00D-06  NBF=%6d", n, n);
    out << b << '\n';
    write_lowtri(out, s, n);
    write_mos(out, e, c, n);
  }
  out << " Normal termination of Gaussian 09 (stand-in).\n";
}

void other_log(std::ostream& out, const Input& inp) {
  out << " Entering Gaussian System (stand-in of the transport tests)\n";
  out << " #" << inp.route << '\n';
  out << " Optimization completed.\n";
  out << " Standard orientation:\n";
  for (const Atom& a : inp.atoms) {
    char b[96];
    std::snprintf(b, sizeof b, " %-2s %12.6f %12.6f %12.6f", a.symbol.c_str(), a.x, a.y, a.z);
    out << b << '\n';
  }
  out << " Normal termination of Gaussian 09 (stand-in).\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: g09 input.com\n";
    return 2;
  }
  const std::string input = argv[1];
  const Input inp = read_input(input);
  std::string base = input;
  if (base.size() > 4 && base.substr(base.size() - 4) == ".com") base.resize(base.size() - 4);
  std::ofstream log(base + ".log");
  const bool pair = inp.route.find("iop(3/33=1,5/33=2)") != std::string::npos;
  if (pair) {
    pair_log(log, inp, base.size() >= 4 && base.substr(base.size() - 4) == "2mol");
  } else {
    other_log(log, inp);
  }
  if (!inp.chk.empty()) {
    std::ofstream chk(inp.chk);
    chk << "check-point of " << input << " (stand-in)\n";
  }
  return log ? 0 : 1;
}
