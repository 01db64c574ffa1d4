// Records of the sum-over-states program: the modes of both electronic
// states, the selected modes, the one-mode overlaps with their kept quanta,
// the transitions of a pass and the spectrum grids.
//
// Index conventions: state s = 0 ground, 1 excited; transition kind
// j = 0 emission, 1 absorption, 2 internal conversion; modes are counted
// from 0 here and written from 1 in every file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quask::fcprog {

inline constexpr int kEmi = 0;
inline constexpr int kAbs = 1;
inline constexpr int kIc = 2;

// The word that names each kind in file names ("ic " is used trimmed).
inline constexpr std::array<const char*, 4> prefix = {"emi", "abs", "ic ", "isc"};

// Sizes each vector to n elements, all zero.
template <class... Vec>
void assign_zero(std::size_t n, Vec&... v) {
  (v.assign(n, typename Vec::value_type{}), ...);
}

// All modes read from the coupling file.
struct VibData {
  int natom = 0;
  int nmode = 0;
  double e00 = 0.0;
  double e00_ic = 0.0;
  std::array<double, 2> zeroe{};
  double zeroeg = 0.0;
  std::array<double, 2> st{};
  std::array<double, 2> lamt{};
  std::vector<int> idx_g, idx_e;
  std::array<std::vector<double>, 2> freq, g, d, s, lam;
  std::vector<double> frho, feps, avd;
  std::vector<char> iscal;
};

// The selected modes.
struct CalVibData {
  int cal_nmode = 0;
  double freqp = 0.0;
  std::array<double, 2> cal_st{}, cal_lamt{}, cal_zeroe{};
  double cal_zeroeg = 0.0;
  double cal_e00 = 0.0;
  std::vector<int> cal_idx_g, cal_idx_e;
  std::vector<int> sorder;  // 1-based position of each selected mode among all modes
  std::array<std::vector<double>, 3> cal_freq;  // quanta of kind j: ground, excited, ground
  std::array<std::vector<double>, 2> cal_g, cal_d, cal_s, cal_lam;
  std::vector<double> cal_frho, cal_feps, cal_avd;
};

// One-mode overlaps and the kept quanta. Per kind j the quantum tables are
// stored mode after mode, slot n of mode i at i * (maxvib + 1) + n.
struct FcData {
  int maxvib = 0;
  int cal_nmode = 0;
  std::array<std::int64_t, 3> npoints{};
  std::array<double, 3> fcs0{};
  std::array<double, 3> fcsmax{};
  std::array<std::vector<int>, 3> nj;
  std::array<std::vector<int>, 3> vj;
  std::array<std::vector<std::int64_t>, 3> jpoints;  // 0..cal_nmode
  std::array<std::vector<double>, 3> fc, fc2, fc2r, cal_fc2, cal_fc2r, cal_ene;
  std::array<std::vector<double>, 3> fc2m;

  std::size_t at(int n, int i) const {
    return static_cast<std::size_t>(i) * static_cast<std::size_t>(maxvib + 1) +
           static_cast<std::size_t>(n);
  }
};

// The transitions of one pass (every combined state of the kind): quanta of
// each selected mode (state t at t * cal_nmode), energy, Franck-Condon
// factor and intensity.
struct Transitions {
  int cal_nmode = 0;
  std::int64_t count = 0;
  std::vector<std::int32_t> vj;
  std::vector<double> ene, fc2, spec;
};

// One spectrum on an even energy grid.
struct ClassSpec {
  int n = 0;
  double wmax = 0.0;
  double wmin = 0.0;
  double dw = 0.0;
  std::vector<double> w, fw, fwn;
};

}  // namespace quask::fcprog
