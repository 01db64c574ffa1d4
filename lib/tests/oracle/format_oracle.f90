! Reference writer for the formatted-output tests. Reads blocks of
!   format line
!   signature rows
!   one line of values per row (reals as their 64-bit patterns, texts as
!   length and quoted text)
! from the file named by the first argument and writes every row with that
! format (or list-directed when the format line is "*") to the file named
! by the second.
program format_oracle
  implicit none
  character(len=400) :: fmt, inname, outname
  character(len=8) :: sig
  character(len=200) :: s1, s2
  integer :: nrows, row, ios, n1, n2, i4, k, n
  integer(8) :: bits(64), i8
  real(8) :: x(64)
  logical :: l

  call get_command_argument(1, inname)
  call get_command_argument(2, outname)
  open(10, file=trim(inname), status='old', action='read')
  open(20, file=trim(outname), status='replace', action='write', recl=10000)
  do
    read(10, '(A)', iostat=ios) fmt
    if (ios /= 0) exit
    read(10, *) sig, nrows
    do row = 1, nrows
      select case (trim(sig))
      case ('R')       ! n reals in one WRITE
        read(10, *) n, bits(1:n)
        x(1:n) = transfer(bits(1:n), 1d0, n)
        if (fmt == '*') then
          write(20, *) x(1:n)
        else
          write(20, fmt) x(1:n)
        end if
      case ('I')       ! n integers in one WRITE
        read(10, *) n, bits(1:n)
        if (fmt == '*') then
          write(20, *) (int(bits(k), 4), k = 1, n)
        else
          write(20, fmt) (int(bits(k), 4), k = 1, n)
        end if
      case ('I8')      ! one 8-byte integer
        read(10, *) i8
        if (fmt == '*') then
          write(20, *) i8
        else
          write(20, fmt) i8
        end if
      case ('IR')      ! an integer and n reals
        read(10, *) i4, n, bits(1:n)
        x(1:n) = transfer(bits(1:n), 1d0, n)
        write(20, fmt) i4, x(1:n)
      case ('AR')      ! a text and n reals
        read(10, *) n1, s1, n, bits(1:n)
        x(1:n) = transfer(bits(1:n), 1d0, n)
        write(20, fmt) s1(1:n1), x(1:n)
      case ('RI')      ! n reals and an integer
        read(10, *) n, bits(1:n), i4
        x(1:n) = transfer(bits(1:n), 1d0, n)
        write(20, fmt) x(1:n), i4
      case ('ARRA')    ! text, two reals, text
        read(10, *) n1, s1, bits(1:2), n2, s2
        x(1:2) = transfer(bits(1:2), 1d0, 2)
        write(20, fmt) s1(1:n1), x(1), x(2), s2(1:n2)
      case ('AIRRL')   ! list-directed mixture
        read(10, *) n1, s1, i4, bits(1:2), l
        x(1:2) = transfer(bits(1:2), 1d0, 2)
        write(20, *) s1(1:n1), i4, x(1), x(2), l
      end select
    end do
  end do
  close(20)
end program format_oracle
