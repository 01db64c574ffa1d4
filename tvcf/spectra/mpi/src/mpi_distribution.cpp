/*
 * Spreads a correlation run over the ranks of an MPI job. share_model broadcasts the model from
 * rank 0 as a fixed sequence of collective calls, so every rank must make the same calls in the
 * same order. my_block computes the split of the time points and keeps the per-rank starts and
 * counts. gather and gather_values later use those kept starts and counts on rank 0, so my_block
 * has to run before either of them. gather also reduces the singular-kernel statistics onto rank
 * 0.
 */
#include "quask/tvcf/mpi/mpi_distribution.hpp"

#include <utility>

namespace quask::tvcf::mpi {

void bcast_mode_model(const world& w, inputfile& in, dushindata& r) {
  // nmode goes first because every later count derives from it; ranks other than 0 learn n only
  // after this call.
  bcast(w, r.nmode);
  const int n = r.nmode;
  const int nn = n * n;
  bcast(w, in.nt);
  bcast(w, in.dt);
  // invz2det travels as two reals through the pointer form.
  bcast(w, r.invz2det, 2);
  bcast(w, in.temp);
  bcast(w, r.omegag, n);
  bcast(w, r.omegae, n);
  bcast(w, r.d, n);
  bcast(w, r.d1, n);
  bcast(w, r.d2, n);
  bcast(w, r.s, nn);
  bcast(w, r.s1, nn);
  bcast(w, r.s2, nn);
  bcast(w, r.iscal, nn);
  bcast(w, in.dushin);
  // invz2 is only sized to nmode here; none of its values are sent.
  r.invz2.resize(static_cast<std::size_t>(n));
}

MpiDistribution::MpiDistribution(const world& w, int inputfile::*convention, share_extra extra)
    : w_(w), node_(w.processor_name.substr(0, 50)), convention_(convention),
      extra_(std::move(extra)) {}

void MpiDistribution::share_model(inputfile& in, dushindata& r) {
  bcast_mode_model(w_, in, r);
  // herz is broadcast before it is tested, so every rank takes the same branch and makes the same
  // number of dipole broadcasts.
  bcast(w_, in.herz);
  bcast(w_, in.*convention_);
  bcast(w_, in.edma);
  bcast(w_, in.edme);
  const int n = r.nmode;
  if (in.herz) {
    bcast(w_, r.mu0);
    bcast(w_, r.mu1, n);
    bcast(w_, r.mu2, n * n);
  }
  // herz_ is kept for gather, which sends eight arrays with herz and four without.
  herz_ = in.herz;
  if (extra_) extra_(w_, in, r);
}

void MpiDistribution::my_block(int nt, int& start_tau, int& end_tau) {
  // Each rank computes the whole split; sn_ and cn_ stay for rank 0's receive in gather_values.
  getmpinodepoints(w_.numprocs, sn_, en_, cn_, 0, nt);
  start_tau = sn_[static_cast<std::size_t>(w_.myid)];
  end_tau = en_[static_cast<std::size_t>(w_.myid)];
}

void MpiDistribution::gather_values(const std::vector<block_values>& arrays, int start_tau,
                                    int n_tau) {
  (void)start_tau;  // the blocks of every rank come from my_block
  // Array k travels with the tag offset 200 k.
  std::vector<block_array> blocks;
  for (std::size_t k = 0; k < arrays.size(); ++k) {
    // Array k travels with tag offset 200 k; for example, array 2 from rank 3 uses tag 403.
    blocks.push_back({arrays[k].mine, arrays[k].whole, static_cast<int>(200 * k)});
  }
  // Rank 0 receives into the whole-grid arrays at sn_, which only my_block fills.
  if (w_.myid == 0) {
    receive_blocks(w_, blocks, sn_, cn_);
  } else {
    send_blocks(w_, blocks, n_tau);
  }
}

void MpiDistribution::gather(const block_data& mine, ft_data* f, KernelStats& emi,
                             KernelStats& abs) {
  // Rank 0's whole-grid arrays, at their point 0 (they start at -nt).
  std::vector<block_values> arrays;
  auto add = [&](const std::vector<cplx>& m, std::vector<cplx>* whole) {
    // Point 0 of a whole-grid array is at index nt. For example, with nt = 4, a block starting at
    // sn = 2 lands from index 6 on. Off rank 0, f is null and so is whole.
    arrays.push_back({m.data(), whole ? whole->data() + (f ? f->nt : 0) : nullptr});
  };
  // The arrays are added in the same order on every rank, since the order of rank 0's receives
  // follows the list order.
  add(mine.usqrt_abs, f ? &f->usqrt_abs : nullptr);
  add(mine.usqrt_emi, f ? &f->usqrt_emi : nullptr);
  add(mine.ft_abs[0], f ? &f->ft_abs[0] : nullptr);
  add(mine.ft_emi[0], f ? &f->ft_emi[0] : nullptr);
  if (herz_) {
    add(mine.ft_abs[1], f ? &f->ft_abs[1] : nullptr);
    add(mine.ft_emi[1], f ? &f->ft_emi[1] : nullptr);
    add(mine.ft_abs[2], f ? &f->ft_abs[2] : nullptr);
    add(mine.ft_emi[2], f ? &f->ft_emi[2] : nullptr);
  }
  gather_values(arrays, mine.start_tau, mine.n_tau);
  // Singular counts are summed over ranks; the first singular index is the smallest one, with -1
  // meaning none.
  emi.singular = reduce_sum(mine.stats_emi.singular);
  emi.first_singular = reduce_min_index(mine.stats_emi.first_singular);
  abs.singular = reduce_sum(mine.stats_abs.singular);
  abs.first_singular = reduce_min_index(mine.stats_abs.first_singular);
}

int run_mpi_correlation(int argc, char** argv, const MpiFamily& family) {
  return run_mpi_program(argc, argv, [&](const world& w) {
    // Without argv[1], the control name is empty.
    const std::string control = argc > 1 ? argv[1] : std::string();
    MpiDistribution dist(w, family.convention, family.share);
    family.run(control, dist);
  });
}

}  // namespace quask::tvcf::mpi
