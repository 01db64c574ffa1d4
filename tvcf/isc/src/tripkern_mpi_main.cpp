// tripkern-mpi: tripkern with the time points spread over the processes of
// an MPI job. Rank 0 reads the input, broadcasts the model, computes its
// own block like every other rank, gathers the blocks and writes the files.
#include <complex>
#include <string>
#include <vector>

#include "quask/tvcf/mpi_layer.hpp"
#include "tripkern_flow.hpp"

namespace {

using quask::tvcf::block_data;
using quask::tvcf::dushindata;
using quask::tvcf::ft_data;
using quask::tvcf::inputfile;
using quask::tvcf::KernelStats;
namespace mpi = quask::tvcf::mpi;

class IscMpiDistribution : public quask::tvcf::Distribution {
 public:
  explicit IscMpiDistribution(const mpi::world& w) : w_(w) {
    node_ = w.processor_name.substr(0, 50);
  }
  int rank() const override { return w_.myid; }
  std::string node() const override { return node_; }

  // The model of the ISC passes, from rank 0 to every rank.
  void share_model(inputfile& in, dushindata& r) override {
    mpi::bcast(r.nmode);
    mpi::bcast(in.herz);
    const int n = r.nmode;
    const int nn = n * n;
    mpi::bcast(in.nt);
    mpi::bcast(in.ntype);
    mpi::bcast(in.dt);
    mpi::bcast(r.invz2det, 2);
    mpi::bcast(in.temp);
    mpi::bcast(r.omegag, n);
    mpi::bcast(r.omegae, n);
    mpi::bcast(r.d, n);
    mpi::bcast(r.d1, n);
    mpi::bcast(r.d2, n);
    mpi::bcast(r.s, nn);
    mpi::bcast(r.s1, nn);
    mpi::bcast(r.s2, nn);
    mpi::bcast(r.iscal, nn);
    mpi::bcast(in.dushin);
    mpi::bcast(in.edma);
    mpi::bcast(in.edme);
    if (in.herz) {
      mpi::bcast(r.mu0);
      mpi::bcast(r.mu1, n);
      mpi::bcast(r.mu2, nn);
    }
    // Decides the exchange of the frequency sets before the reverse-ISC pass.
    mpi::bcast(in.samefreq);
    r.invz2.resize(static_cast<std::size_t>(n));
    herz_ = in.herz;
    if (w_.myid != 0 && in.herz) quask::tvcf::isc::use_one_dipole_set(r);
  }

  void my_block(int nt, int& start_tau, int& end_tau) override {
    mpi::getmpinodepoints(w_.numprocs, sn_, en_, cn_, 0, nt);
    start_tau = sn_[static_cast<std::size_t>(w_.myid)];
    end_tau = en_[static_cast<std::size_t>(w_.myid)];
  }

  void gather(const block_data& mine, ft_data* f, KernelStats& emi, KernelStats& abs) override {
    // Rank 0's whole-grid arrays, at their point 0 (they start at -nt).
    auto whole = [&](std::vector<std::complex<double>>& v) {
      return f ? v.data() + f->nt : nullptr;
    };
    std::vector<mpi::block_array> rows = {
        {mine.usqrt_abs.data(), f ? whole(f->usqrt_abs) : nullptr, 0},
        {mine.usqrt_emi.data(), f ? whole(f->usqrt_emi) : nullptr, 200},
        {mine.ft_abs[0].data(), f ? whole(f->ft_abs[0]) : nullptr, 400},
        {mine.ft_emi[0].data(), f ? whole(f->ft_emi[0]) : nullptr, 600},
    };
    if (herz_) {
      rows.push_back({mine.ft_abs[1].data(), f ? whole(f->ft_abs[1]) : nullptr, 800});
      rows.push_back({mine.ft_emi[1].data(), f ? whole(f->ft_emi[1]) : nullptr, 1000});
      rows.push_back({mine.ft_abs[2].data(), f ? whole(f->ft_abs[2]) : nullptr, 1200});
      rows.push_back({mine.ft_emi[2].data(), f ? whole(f->ft_emi[2]) : nullptr, 1400});
    }
    if (w_.myid == 0) {
      mpi::receive_blocks(rows, sn_, cn_);
    } else {
      mpi::send_blocks(rows, mine.n_tau);
    }
    emi.singular = mpi::reduce_sum(mine.stats_emi.singular);
    emi.first_singular = mpi::reduce_min_index(mine.stats_emi.first_singular);
    abs.singular = mpi::reduce_sum(mine.stats_abs.singular);
    abs.first_singular = mpi::reduce_min_index(mine.stats_abs.first_singular);
  }

 private:
  mpi::world w_;
  std::string node_;
  std::vector<int> sn_, en_, cn_;
  bool herz_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  return mpi::run_mpi_program(argc, argv, [&](const mpi::world& w) {
    const std::string control = argc > 1 ? argv[1] : std::string();
    IscMpiDistribution dist(w);
    quask::tvcf::isc::run_tripkern(control, dist);
  });
}
