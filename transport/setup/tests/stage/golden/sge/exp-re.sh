#!/bin/sh
if [ -d ./vibcouple ];then
  rm -rf vibcouple
fi
mkdir -p vibcouple
tmp="RE"
rm -f NM-h.dat
mkdir -p vibcouple/hole
cp -f ./vibcouple-h.inp ./vibcouple/hole/vibcouple.inp
cp -f ./$tmp/re-mol1-cation.fchk ./vibcouple/hole
cp -f ./$tmp/re-mol1-cation.log ./vibcouple/hole
cp -f ./$tmp/re-mol1-neutral.fchk ./vibcouple/hole
cp -f ./$tmp/re-mol1-neutral.log ./vibcouple/hole
cd vibcouple/hole || exit 1
"$QUASK_ROOT/bin/vibcouple.exe" vibcouple.inp || exit 1
rm -f vibcouple-h.inp
grep "Total reorganization energy" *.dat > grep-to-dat.log
grep "Total reorganization energy" vibcouple.cart.dat > lamda.dat
read tmp0 tmp0 tmp0 tmp0 tmp1 tmp2 < lamda.dat || { tmp1=; tmp2=; }
lam1=`echo "$tmp1*0.1239842" | bc -lq`
lam2=`echo "$tmp2*0.1239842" | bc -lq`
lam=`echo "$lam1+$lam2" | bc -lq`
rm -f lamda.dat
cd ..
echo "hole:" >> lamda.dat
echo "lam lam1 lam2 [meV]" >> lamda.dat
echo $lam $lam1 $lam2 >> lamda.dat
cd ..
ct-modes.exe ./vibcouple/hole/vibcouple.cart.dat ./vibcouple/hole/NM.dat || exit 1
cp -f ./vibcouple/hole/NM.dat ./NM-h.dat
