// Fortran-ABI declarations of the BLAS and LAPACK routines of the suite
// (character arguments carry their hidden lengths at the end).
#pragma once

#include <complex>
#include <cstddef>

extern "C" {
// LU factorisation with partial pivoting of a column-major complex m×n matrix. ipiv receives
// 1-based row swaps; info > 0 marks a zero pivot.
void zgetrf_(const int* m, const int* n, std::complex<double>* a, const int* lda, int* ipiv,
             int* info);
// Inverts the matrix from zgetrf_'s output in place; lwork = -1 only queries the work size into
// work[0].
void zgetri_(const int* n, std::complex<double>* a, const int* lda, const int* ipiv,
             std::complex<double>* work, const int* lwork, int* info);
// Solves with zgetrf_'s factors; trans is 'N', 'T' or 'C' and trans_len is its hidden length.
void zgetrs_(const char* trans, const int* n, const int* nrhs, const std::complex<double>* a,
             const int* lda, const int* ipiv, std::complex<double>* b, const int* ldb, int* info,
             std::size_t trans_len);
// C = alpha·op(A)·op(B) + beta·C; la and lb are the hidden lengths of transa and transb.
void zgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k,
            const std::complex<double>* alpha, const std::complex<double>* a, const int* lda,
            const std::complex<double>* b, const int* ldb, const std::complex<double>* beta,
            std::complex<double>* c, const int* ldc, std::size_t la, std::size_t lb);
// y = alpha·op(A)·x + beta·y with strides incx and incy.
void zgemv_(const char* trans, const int* m, const int* n, const std::complex<double>* alpha,
            const std::complex<double>* a, const int* lda, const std::complex<double>* x,
            const int* incx, const std::complex<double>* beta, std::complex<double>* y,
            const int* incy, std::size_t lt);
// Real version of zgemm_.
void dgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k,
            const double* alpha, const double* a, const int* lda, const double* b, const int* ldb,
            const double* beta, double* c, const int* ldc, std::size_t la, std::size_t lb);
// Real LU factorisation, same pivot and info rules as zgetrf_.
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work,
             const int* lwork, int* info);
// Scales n entries of x, spaced incx apart, by alpha.
void dscal_(const int* n, const double* alpha, double* x, const int* incx);
// Eigenvalues of a symmetric matrix into w in ascending order; jobz 'V' overwrites a with the
// eigenvectors.
void dsyev_(const char* jobz, const char* uplo, const int* n, double* a, const int* lda,
            double* w, double* work, const int* lwork, int* info, std::size_t ljobz,
            std::size_t luplo);
// Balances a; ilo, ihi and scale must be kept for zgebak_.
void zgebal_(const char* job, const int* n, std::complex<double>* a, const int* lda, int* ilo,
             int* ihi, double* scale, int* info, std::size_t ljob);
// Reduces rows and columns ilo..ihi to upper Hessenberg form, storing reflector factors in tau.
void zgehrd_(const int* n, const int* ilo, const int* ihi, std::complex<double>* a,
             const int* lda, std::complex<double>* tau, std::complex<double>* work,
             const int* lwork, int* info);
// Builds the unitary matrix from zgehrd_'s reflectors and tau.
void zunghr_(const int* n, const int* ilo, const int* ihi, std::complex<double>* a,
             const int* lda, const std::complex<double>* tau, std::complex<double>* work,
             const int* lwork, int* info);
// Schur form of the Hessenberg matrix; the eigenvalues go into w.
void zhseqr_(const char* job, const char* compz, const int* n, const int* ilo, const int* ihi,
             std::complex<double>* h, const int* ldh, std::complex<double>* w,
             std::complex<double>* z, const int* ldz, std::complex<double>* work,
             const int* lwork, int* info, std::size_t ljob, std::size_t lcompz);
// Eigenvectors of the triangular Schur factor t.
void ztrevc_(const char* side, const char* howmny, const int* select, const int* n,
             std::complex<double>* t, const int* ldt, std::complex<double>* vl, const int* ldvl,
             std::complex<double>* vr, const int* ldvr, const int* mm, int* m,
             std::complex<double>* work, double* rwork, int* info, std::size_t lside,
             std::size_t lhowmny);
// Undoes zgebal_'s balancing on the eigenvectors, given the same ilo, ihi and scale.
void zgebak_(const char* job, const char* side, const int* n, const int* ilo, const int* ihi,
             const double* scale, const int* m, std::complex<double>* v, const int* ldv,
             int* info, std::size_t ljob, std::size_t lside);
}
