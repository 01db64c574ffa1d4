/*
 * Writes the IC F(t) file by building all of its bytes in memory and writing them at once.
 * Unformatted output frames each record with a 4-byte little-endian length before and after: an
 * 8-byte nt, an 8-byte dt, then a 16-byte record per point holding the real part and then the
 * imaginary part. Text output has a heading row and one row per point, with time in fs.
 */
#include "quask/tvcf/ic/ic_ftfile.hpp"

#include <bit>
#include <cstring>
#include <fstream>

#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/units.hpp"

namespace quask::tvcf::ic {

namespace {

// Appends the little-endian bytes of a 4- or 8-byte value.
template <class T>
void put_le(std::string& out, T v) {
  // Bytes are reversed on big-endian hosts so the file is little-endian on any machine.
  unsigned char b[sizeof(T)];
  std::memcpy(b, &v, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
  }
  out.append(reinterpret_cast<const char*>(b), sizeof(T));
}

// One sequential unformatted record: its length, the data, its length.
void put_record(std::string& out, const std::string& data) {
  // The length is 4 bytes; data here is 8 or 16 bytes long.
  put_le(out, static_cast<std::int32_t>(data.size()));
  out += data;
  put_le(out, static_cast<std::int32_t>(data.size()));
}

}  // namespace

void write_ic_ftfile(const std::string& name, const std::vector<cplx>& ft, std::int64_t nt,
                     double dt, bool ftbin) {
  std::string out;
  if (ftbin) {
    // Two 16-byte records for nt and dt, plus 24 bytes per point (16 of data, 8 of framing).
    out.reserve(32 + 24 * ft.size());
    std::string data;
    put_le(data, nt);
    put_record(out, data);
    data.clear();
    put_le(data, dt);
    put_record(out, data);
    for (const cplx& v : ft) {
      data.clear();
      put_le(data, v.real());
      put_le(data, v.imag());
      put_record(out, data);
    }
  } else {
    out.reserve(55 * (ft.size() + 1));
    fortran::Format("(A14,6x, A16, 2x, A16)").write(out, {"#time(fs)", "IC_ft_Re(au)", "IC_ft_Im(au)"});
    const fortran::Format row("(F14.5,6X,E16.9,2X,E16.9)");
    for (std::int64_t i = -nt; i <= nt; ++i) {
      const cplx& v = ft[static_cast<std::size_t>(i + nt)];
      // For nt = 2 the rows run from -2dt to 2dt, converted from au to fs.
      const double t = static_cast<double>(i) * dt * units::au2fs;
      row.write(out, {t, v.real(), v.imag()});
    }
  }
  // Opened in binary mode and truncated, so the bytes are written unchanged and no old content
  // remains.
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  if (!f) throw Fatal(" Error: can not write the F(t) file " + name + ", stop!");
  f.write(out.data(), static_cast<std::streamsize>(out.size()));
  f.close();
  // Checked after close, so a failed final flush is reported too.
  if (!f) throw Fatal(" Error: writing the F(t) file " + name + " failed, stop!");
}

}  // namespace quask::tvcf::ic
