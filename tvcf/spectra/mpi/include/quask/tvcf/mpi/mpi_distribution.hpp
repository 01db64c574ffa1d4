// The correlation runs of every family spread over the ranks of an MPI
// job: the broadcast of the model from rank 0, the contiguous split of the
// time points and the gather of the blocks on rank 0.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "quask/tvcf/core/dushindata.hpp"
#include "quask/tvcf/core/inputfile.hpp"
#include "quask/tvcf/mpi/mpi_layer.hpp"
#include "quask/tvcf/core/run_flow.hpp"

namespace quask::tvcf::mpi {

// From rank 0 to every rank, in a fixed order: nmode, nt, dt, invz2det,
// temp, both frequency sets, the displacements, the Duschinsky matrices,
// iscal and dushin; invz2 is sized to nmode. Call on every rank.
void bcast_mode_model(const world& w, inputfile& in, dushindata& r);

// A family's broadcasts beyond the shared pass model (same order on every
// rank).
using share_extra = std::function<void(const world& w, inputfile& in, dushindata& r)>;

// The points of a correlation run in contiguous blocks, one per rank;
// rank 0 gathers every block. The model of the passes is the mode model,
// herz, the Duschinsky convention held in the field `convention` of the
// settings, edma, edme, the dipole terms mu0..mu2 with herz, then `extra`.
class MpiDistribution : public Distribution {
 public:
  MpiDistribution(const world& w, int inputfile::*convention, share_extra extra);
  int rank() const override { return w_.myid; }
  std::string node() const override { return node_; }
  void share_model(inputfile& in, dushindata& r) override;
  void my_block(int nt, int& start_tau, int& end_tau) override;
  void gather(const block_data& mine, ft_data* f, KernelStats& emi, KernelStats& abs) override;
  void gather_values(const std::vector<block_values>& arrays, int start_tau, int n_tau) override;

 private:
  world w_;
  std::string node_;  // the first 50 characters of the processor name
  int inputfile::*convention_;
  share_extra extra_;
  std::vector<int> sn_, en_, cn_;
  bool herz_ = false;
};

// What a family's MPI program adds to the shared distribution: the field
// of the settings that holds its Duschinsky convention, its broadcasts
// beyond the shared model, and its whole run.
struct MpiFamily {
  int inputfile::*convention;
  share_extra share;
  void (*run)(const std::string& control, Distribution& dist);
};

// The MPI program of a correlation family: run_mpi_program around
// family.run with an MpiDistribution; argv[1] is the control file.
int run_mpi_correlation(int argc, char** argv, const MpiFamily& family);

}  // namespace quask::tvcf::mpi
