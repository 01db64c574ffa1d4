%mem=2048MB
%NProcShared=4
%chk=mol2.chk
# b3lyp/6-31g(d) iop(3/33=1,5/33=2) nosymm

mol2

0 1
N     0.5000   -4.0000    0.5000
Cl    0.5000   -2.3000    0.5000

