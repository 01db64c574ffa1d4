#!/bin/bash
ct-tiling.exe || exit 1
ct-jumpfreq.exe || exit 1
nnode=2
psimu=3
echo "Monte Carlo simulation is ready."
echo "Number of Nodes: $nnode"
echo "Number of Simulations per Node: $psimu"
if [ -d MC-marcus ];then
rm -rf MC-marcus
fi
mkdir -p MC-marcus
if [ -d MC-marcus/simu ];then
rm -rf MC-marcus/simu
fi
if [ -d MC-marcus/elec ];then
rm -rf MC-marcus/elec
fi
if [ -d MC-marcus/hole ];then
rm -rf MC-marcus/hole
fi
mkdir -p MC-marcus/simu
mkdir -p MC-marcus/elec
mkdir -p MC-marcus/hole
  cp -f config.txt ./MC-marcus
  cp -f config.txt ./MC-marcus/simu
  cp -f SYS.dat ./MC-marcus/simu
  cp -f SSYS.dat ./MC-marcus/simu
  cp -f energy.dat ./MC-marcus/simu
  cp -f VL* ./MC-marcus/simu
  cp -f WL* ./MC-marcus/simu
  cp -f VH* ./MC-marcus/simu
  cp -f WH* ./MC-marcus/simu
  cp -f ./scr/drovan.pbs ./MC-marcus/simu
cd MC-marcus/simu || exit 1
echo 'Folder simu created'
ii=1
until [ $ii -gt $nnode ]
do
  mkdir -p $ii
  cp config.txt $ii
  cp SYS.dat $ii
  cp SSYS.dat $ii
  cp energy.dat $ii
  cp -f VL* $ii
  cp -f WL* $ii
  cp -f VH* $ii
  cp -f WH* $ii
  cp drovan.pbs $ii
  cd $ii || exit 1
  simu0=`expr $ii - 1`
  simu0=`expr $simu0 \* $psimu`
  simu0=`expr $simu0 + 1`
  echo $simu0 $psimu >> SIMU.inp
  cd ..
  ii=`expr $ii + 1`
done
ii=`expr $nnode \* $psimu`
echo 1 $ii > SIMU.dat
echo $nnode $psimu > mpi.dat
echo $simu0 $psimu >> SIMU.inp
  rm -f config.txt
  rm -f SYS.dat
  rm -f SSYS.dat
  rm -f energy.dat
  rm -f VL*
  rm -f WL*
  rm -f VH*
  rm -f WH*
  rm -f drovan.pbs
cd ..
cp -rf ./simu/* ./elec || exit 1
cp -rf ./simu/* ./hole || exit 1
cp -f ./config.txt ./elec
cp -f ./config.txt ./hole
rm -rf ./simu
cd elec || exit 1
  echo "e" > charge.inp
ii=1
until [ $ii -gt $nnode ]
do
  cd $ii || exit 1
  echo "e" > charge.inp
  frun="../../../running.e.${ii}.drovan.pbs"
  touch $frun
  echo "rm -rf $frun" >> drovan.pbs
  qsub drovan.pbs || { rm -f $frun; echo "***** Submission of drovan.pbs in job folder $ii failed *****"; }
  cd ..
  ii=`expr $ii + 1`
done
cd ..
cd hole || exit 1
  echo "h" > charge.inp
ii=1
until [ $ii -gt $nnode ]
do
  cd $ii || exit 1
  echo "h" > charge.inp
  frun="../../../running.h.${ii}.drovan.pbs"
  touch $frun
  echo "rm -rf $frun" >> drovan.pbs
  qsub drovan.pbs || { rm -f $frun; echo "***** Submission of drovan.pbs in job folder $ii failed *****"; }
  cd ..
  ii=`expr $ii + 1`
done
cd ..
cd ..
