// Reading an F(t) file back into the correlation-function arrays, and the
// transform of one column onto the spectrum grid.
#pragma once

#include <string>

#include "quask/tvcf/spectrum/broaden.hpp"
#include "quask/tvcf/spectrum/fft_transform.hpp"
#include "quask/tvcf/spectrum/spectrum_grid.hpp"

namespace quask::tvcf {

// Reads the F(t) file fname: two heading lines, then one row per time index
// -nt..nt: the time (fs) and 4 values (12 with herz), stored as the pairs
// ft_abs(itau, 0), ft_emi(itau, 0)[, ft_abs(itau, 1), ft_emi(itau, 1),
// ft_abs(itau, 2), ft_emi(itau, 2)]. Values left on a line are ignored; a
// line with too few continues on the next. The arrays are sized here
// (-nt..nt x 0..nh).
//
// The time column of the first, middle and last rows must equal
// itau * dt in fs to the file's 5 decimals: a file written on another grid
// is refused. A missing or short file or a value that is not a number
// throws quask::Fatal. With time damping on (shape.time_damping()) the
// functions are damped and written to shape.gfile (gauft).
void readft(bool herz, int nh, const std::string& fname, int nt, double dt, correlation_array& ft_abs,
            correlation_array& ft_emi, const broaden_settings& shape);

// Refuses an F(t) file of another kind: its title line (line 2) must name
// `first_title` as the first column after the time ("abs_FC_Re" for the
// optical functions, "RISC_Re" for the ISC ones). Throws quask::Fatal
// naming the file, the kind expected and the title found. A file that
// cannot be opened is left to readft.
void check_ft_titles(const std::string& fname, const std::string& first_title, const std::string& kind);

// Transforms order k of ft with the sign for_back: the function is padded
// with zeros out to +-M in fftw_in, transformed (get_fftw) and the real part
// taken: fo(i) = Re fftw_out(i + M), i = -nw..nw.
void transform_column(fftw_transform& fft, const correlation_array& ft, int k, int for_back, grid_array& fo);

}  // namespace quask::tvcf
