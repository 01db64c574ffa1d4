// The walk and the analysers together: on a simple cubic lattice with six
// equal hop rates k and spacing a, the diffusion coefficient per axis is
// D = k a^2, so the mobility is mu = e k a^2 / (kB T), per axis and averaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "analysers.hpp"
#include "quask/test_support.hpp"
#include "walk_fixture.hpp"
#include "walk_run.hpp"

namespace mb = quask::mobility;
namespace qt = quask::transport;
using quask::test_support::TempDir;
using quask::test_support::WorkingDir;

namespace {

std::pair<double, double> result(const TempDir& dir, const std::string& file) {
  std::ifstream in(dir.file(file));
  std::string label;
  double mu = 0, error = 0;
  in >> label >> mu >> error;
  return {mu, error};
}

}  // namespace

TEST(WalkToMobility, SimpleCubicLatticeReproducesTheEinsteinRelation) {
  const double k = 1e12, a = 5.0, T = 300.0;
  const int walks = 2000;
  TempDir walk_dir("ct-walk");
  walk_fixture::write_walk_folder(walk_dir, "tsimu 0.2\ntsnap 0.01\nnstep 0\n",
                                  walk_fixture::simple_cubic(4, a), 1, {{k, k, k, k, k, k}},
                                  "_large.dat", 'L', "1 " + std::to_string(walks));
  {
    WorkingDir in(walk_dir.path());
    qt::FixedSeedSource seeds(2026);
    ASSERT_EQ(quask::walk::run_walk_program(quask::walk::pruned_walk, seeds), 0);
  }
  TempDir dir("ct-mob");
  std::filesystem::create_directory_symlink(walk_dir.path(), dir.file("track"));
  dir.write("config.txt",
            "vector_a 5 0 0\nvector_b 0 5 0\nvector_c 0 0 5\ntemp 300\ntsimu 0.2\ntsnap 0.01\n");
  dir.write("charge.inp", "e\n");
  dir.write("SIMU.dat", "1 " + std::to_string(walks) + "\n");
  {
    WorkingDir in(dir.path());
    qt::FixedSeedSource seeds(7);
    ASSERT_EQ(mb::run_msdmob(mb::Twin::Plain, seeds), 0);
    ASSERT_EQ(mb::run_axismob(mb::Twin::Plain, seeds), 0);
  }
  const double expected = k * a * a * 1e-16 / (8.62e-5 * T);
  for (const char* file : {"mob.dat", "mob-a.dat", "mob-b.dat", "mob-c.dat"}) {
    const auto [mu, error] = result(dir, file);
    EXPECT_GT(error, 0.0) << file;
    EXPECT_LT(error, 0.1 * expected) << file;
    EXPECT_NEAR(mu, expected, error) << file;
  }
}
