! Reference reader for the list-directed input tests. The script (first
! argument) holds commands; the results go to the file named by the second.
!   V kind        next line is a text read with one internal READ into one
!                 target of the kind (R, I, L, A, C)
!   FILE n        open the data file named on the next line and run the n
!                 commands that follow:
!                 R k, I k, L k, A k, C k (one READ of k targets of a kind),
!                 IRA (integer, real, text), SKIP k, LINE
! Every READ writes its status (ok, end, err) and the targets' values
! (reals as 64-bit patterns), starting from fixed sentinel values.
program read_oracle
  implicit none
  character(len=400) :: script, outname, cmd, text, dataname
  character(len=40) :: kind
  character(len=40) :: s(8)
  real(8) :: x(8)
  integer :: i(8), k, n, c, ios, j
  complex(8) :: z(8)
  logical :: l(8)

  call get_command_argument(1, script)
  call get_command_argument(2, outname)
  open(11, file=trim(script), status='old', action='read')
  open(20, file=trim(outname), status='replace', action='write', recl=10000)
  do
    read(11, '(A)', iostat=ios) cmd
    if (ios /= 0) exit
    if (cmd(1:2) == 'V ') then
      kind = cmd(3:)
      read(11, '(A)') text
      call reset()
      select case (trim(kind))
      case ('R')
        read(text, *, iostat=ios) x(1)
      case ('I')
        read(text, *, iostat=ios) i(1)
      case ('L')
        read(text, *, iostat=ios) l(1)
      case ('A')
        read(text, *, iostat=ios) s(1)
      case ('C')
        read(text, *, iostat=ios) z(1)
      end select
      call report(trim(kind), 1)
    else if (cmd(1:5) == 'FILE ') then
      read(cmd(6:), *) n
      read(11, '(A)') dataname
      open(10, file=trim(dataname), status='old', action='read')
      do c = 1, n
        read(11, '(A)') cmd
        call reset()
        k = 1
        if (index('RILAC', cmd(1:1)) > 0 .and. cmd(2:2) == ' ') read(cmd(3:), *) k
        select case (cmd(1:2))
        case ('R ')
          read(10, *, iostat=ios) x(1:k)
          call report('R', k)
        case ('I ')
          read(10, *, iostat=ios) i(1:k)
          call report('I', k)
        case ('L ')
          read(10, *, iostat=ios) l(1:k)
          call report('L', k)
        case ('A ')
          read(10, *, iostat=ios) s(1:k)
          call report('A', k)
        case ('C ')
          read(10, *, iostat=ios) z(1:k)
          call report('C', k)
        case ('IR')
          read(10, *, iostat=ios) i(1), x(1), s(1)
          call report('IRA', 1)
        case ('SK')
          read(cmd(6:), *) k
          do j = 1, k
            read(10, '(A)', iostat=ios)
            if (ios /= 0) exit
          end do
          call report('', 0)
        case ('LI')
          read(10, '(A)', iostat=ios) text
          if (ios == 0) then
            write(20, '(A,"[",A,"]")') trim(status(ios)), trim(text)
          else
            write(20, '(A,"[]")') trim(status(ios))
          end if
        end select
      end do
      close(10)
    end if
  end do
  close(20)

contains

  subroutine reset()
    x = -777d0
    i = -777
    s = 'unset'
    l = .true.
    z = (-777d0, -777d0)
  end subroutine reset

  character(len=3) function status(ios)
    integer, intent(in) :: ios
    if (ios == 0) then
      status = 'ok'
    else if (ios < 0) then
      status = 'end'
    else
      status = 'err'
    end if
  end function status

  subroutine report(what, k)
    character(len=*), intent(in) :: what
    integer, intent(in) :: k
    integer :: m
    write(20, '(A)', advance='no') trim(status(ios))
    ! After an error the values are not compared (they are unspecified).
    if (ios <= 0) then
      do m = 1, k
        select case (what)
        case ('R')
          write(20, '(1X,I0)', advance='no') transfer(x(m), 1_8)
        case ('I')
          write(20, '(1X,I0)', advance='no') i(m)
        case ('L')
          write(20, '(1X,L1)', advance='no') l(m)
        case ('A')
          write(20, '(1X,"[",A,"]")', advance='no') trim(s(m))
        case ('C')
          write(20, '(1X,I0,1X,I0)', advance='no') transfer(real(z(m), 8), 1_8), &
              transfer(aimag(z(m)), 1_8)
        case ('IRA')
          write(20, '(1X,I0,1X,I0,1X,"[",A,"]")', advance='no') i(1), transfer(x(1), 1_8), &
              trim(s(1))
        end select
      end do
    end if
    write(20, '(A)') ''
  end subroutine report
end program read_oracle
