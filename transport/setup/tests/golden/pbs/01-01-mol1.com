%mem=2048MB
%NProcShared=4
%chk=mol1.chk
# b3lyp/6-31g(d) iop(3/33=1,5/33=2) nosymm

mol1

0 1
C     0.0000    0.0000    0.0000
O     1.2000    0.0000    0.0000

