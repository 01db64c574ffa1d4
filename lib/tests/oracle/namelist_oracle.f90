! Reference reader for the key-group tests. Every line of the script (first
! argument) is one key assignment; it is written between " &input" and " /"
! into a key file that a namelist READ takes back, once with the logical
! herz starting true and once starting false. One result line per
! assignment goes to the file named by the second argument:
!   err               the READ failed
!   ok T, ok F        herz was set to that value
!   ok unchanged      the READ passed and left herz as it was
!   ok [text]         (an assignment of flog) the text read
program namelist_oracle
  implicit none
  character(len=400) :: script, outname, keyname, line
  character(len=200) :: flog
  logical :: herz, first
  integer :: ios, ios2, k

  namelist /input/ herz, flog

  call get_command_argument(1, script)
  call get_command_argument(2, outname)
  keyname = trim(outname) // '.key'
  open(11, file=trim(script), status='old', action='read')
  open(20, file=trim(outname), status='replace', action='write')
  do
    read(11, '(A)', iostat=ios) line
    if (ios /= 0) exit
    open(12, file=trim(keyname), status='replace', action='write')
    write(12, '(A)') ' &input'
    write(12, '(A)') trim(line)
    write(12, '(A)') ' /'
    close(12)
    do k = 1, 2
      herz = k == 1
      flog = 'unset'
      open(12, file=trim(keyname), status='old', action='read')
      if (k == 1) then
        read(12, nml=input, iostat=ios)
        first = herz
      else
        read(12, nml=input, iostat=ios2)
      end if
      close(12)
    end do
    if (ios /= 0 .or. ios2 /= 0) then
      write(20, '(A)') 'err'
    else if (trim(flog) /= 'unset') then
      write(20, '("ok [",A,"]")') trim(flog)
    else if (first .neqv. herz) then
      write(20, '(A)') 'ok unchanged'
    else if (herz) then
      write(20, '(A)') 'ok T'
    else
      write(20, '(A)') 'ok F'
    end if
  end do
  close(20)
end program namelist_oracle
