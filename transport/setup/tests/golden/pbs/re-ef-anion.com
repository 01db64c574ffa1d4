%mem=2048MB
%NProcShared=4
%chk=re-ef-anion.chk
#P opt=Z-Matrix freq b3lyp/6-31g(d) nosymm Field=read
scf=(maxcycle=100,xqc)

mol1

-1 2
C     0.0000    0.0000    0.0000
O     1.2000    0.0000    0.0000

