// optkern-mpi: the optical correlation functions with the time points
// spread over the processes of an MPI job; rank 0 reads the input,
// broadcasts the model, gathers the blocks and writes the same files as
// optkern.
#include <string>
#include <vector>

#include "quask/tvcf/mpi_layer.hpp"
#include "quask/tvcf/optkern_flow.hpp"

namespace {

using namespace quask::tvcf;
namespace qm = quask::tvcf::mpi;

// my_block fills the per-rank split that gather later reads, and share_model sets herz_, which
// decides how many arrays gather moves, so both must run before gather.
class MpiDistribution : public Distribution {
 public:
  explicit MpiDistribution(const qm::world& w) : w_(w) {
    std::string node = w.processor_name;
    if (node.size() > 50) node.resize(50);
    node_ = node;
  }
  int rank() const override { return w_.myid; }
  std::string node() const override { return node_; }

  // The model of the passes, in a fixed order; every rank derives the
  // counts and conditions from nmode and herz, so the calls match.
  void share_model(inputfile& in, dushindata& r) override {
    // nmode and herz go first because every later count (n, nn) and the herz branch depend on them
    // on every rank.
    qm::bcast(r.nmode);
    qm::bcast(in.herz);
    herz_ = in.herz;
    const int n = r.nmode;
    const int nn = n * n;
    // Non-root ranks get invz2 as n zeros; it is not broadcast here.
    if (w_.myid != 0) r.invz2.assign(static_cast<std::size_t>(n), 0.0);
    qm::bcast(in.nt);
    qm::bcast(in.sd_type);
    qm::bcast(in.dt);
    qm::bcast(r.invz2det, 2);
    qm::bcast(in.temp);
    qm::bcast(r.omegag, n);
    qm::bcast(r.omegae, n);
    qm::bcast(r.d, n);
    qm::bcast(r.d1, n);
    qm::bcast(r.d2, n);
    qm::bcast(r.s, nn);
    qm::bcast(r.s1, nn);
    qm::bcast(r.s2, nn);
    qm::bcast(r.iscal, nn);
    qm::bcast(in.dushin);
    qm::bcast(in.edma);
    qm::bcast(in.edme);
    if (in.herz) {
      qm::bcast(r.mu0);
      qm::bcast(r.mu1, n);
      qm::bcast(r.mu2, nn);
      qm::bcast(r.mua0);
      qm::bcast(r.mua1, n);
      qm::bcast(r.mua2, nn);
      qm::bcast(r.mub0);
      qm::bcast(r.mub1, n);
      qm::bcast(r.mub2, nn);
    }
  }

  // The split covers time points 0..nt; e.g. 4 ranks and nt = 10 give rank 1 the points 2 to 4.
  void my_block(int nt, int& start_tau, int& end_tau) override {
    qm::getmpinodepoints(w_.numprocs, str_num_, end_num_, cal_num_, 0, nt);
    start_tau = str_num_[w_.myid];
    end_tau = end_num_[w_.myid];
  }

  void gather(const block_data& mine, ft_data* f, KernelStats& emi, KernelStats& abs) override {
    std::vector<qm::block_array> arrays;
    // whole is offset by f->nt, so time point tau lands at element nt + tau; without f, whole is
    // null and only mine is used.
    auto add = [&](const std::vector<cplx>& m, std::vector<cplx>* whole, int tag) {
      arrays.push_back({m.data(), whole ? whole->data() + (f ? f->nt : 0) : nullptr, tag});
    };
    // Tag offsets 200 apart keep each array's tags, offset plus rank, apart from the other arrays'
    // tags for ranks below 200.
    add(mine.usqrt_abs, f ? &f->usqrt_abs : nullptr, 0);
    add(mine.usqrt_emi, f ? &f->usqrt_emi : nullptr, 200);
    add(mine.ft_abs[0], f ? &f->ft_abs[0] : nullptr, 400);
    add(mine.ft_emi[0], f ? &f->ft_emi[0] : nullptr, 600);
    if (herz_) {
      add(mine.ft_abs[1], f ? &f->ft_abs[1] : nullptr, 800);
      add(mine.ft_emi[1], f ? &f->ft_emi[1] : nullptr, 1000);
      add(mine.ft_abs[2], f ? &f->ft_abs[2] : nullptr, 1200);
      add(mine.ft_emi[2], f ? &f->ft_emi[2] : nullptr, 1400);
    }
    // Rank 0 receives every other rank's blocks in rank order; each other rank sends its own n_tau
    // points.
    if (w_.myid == 0) {
      qm::receive_blocks(arrays, str_num_, cal_num_);
    } else {
      qm::send_blocks(arrays, mine.n_tau);
    }
    // Every rank takes part in the reductions, but only rank 0 holds the results: the total of
    // singular counts and the smallest first singular index, or -1 if there is none.
    emi.singular = qm::reduce_sum(mine.stats_emi.singular);
    emi.first_singular = qm::reduce_min_index(mine.stats_emi.first_singular);
    abs.singular = qm::reduce_sum(mine.stats_abs.singular);
    abs.first_singular = qm::reduce_min_index(mine.stats_abs.first_singular);
  }

 private:
  qm::world w_;
  std::string node_;
  std::vector<int> str_num_, end_num_, cal_num_;
  bool herz_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  // A missing argument gives an empty control name, which run_optkern receives as is.
  return qm::run_mpi_program(argc, argv, [&](const qm::world& w) {
    (void)qm::get_mpi_kind();
    const std::string control = argc > 1 ? argv[1] : "";
    MpiDistribution dist(w);
    run_optkern(control, dist);
  });
}
