#!/bin/bash
startT=1
endT=1
deltaT=1
echo "Start Temp is: 300"
startT=300
echo "End   Temp is: 340"
endT=340
echo "delta Temp is: 20"
deltaT=20
if [ -d ./ME-quantu-temp ];then
rm -rf ME-quantu-temp
fi
mkdir -p ME-quantu-temp
mkdir -p ./ME-quantu-temp/hole
cp -f config.txt ./ME-quantu-temp/hole
cp -f SYS.dat ./ME-quantu-temp/hole
cp -f SSYS.dat ./ME-quantu-temp/hole
cp -f energy.dat ./ME-quantu-temp/hole
cp -f VH* ./ME-quantu-temp/hole
cp -f NM-h.dat ./ME-quantu-temp/hole
cp -f ./scr/me.pbs ./ME-quantu-temp/hole
cp -f dir-a.inp ./ME-quantu-temp/hole
cp -f dir-b.inp ./ME-quantu-temp/hole
cp -f dir-c.inp ./ME-quantu-temp/hole
cd ME-quantu-temp/hole || exit 1
echo "hole:"
ii=$startT
until [ $ii -gt $endT ]
do
  mkdir -p $ii 
  cp -f config.txt ./$ii
  cp -f SYS.dat ./$ii
  cp -f SSYS.dat ./$ii
  cp -f energy.dat ./$ii
  cp -f VH* ./$ii
  cp -f NM-h.dat ./$ii
  cp -f me.pbs ./$ii
  cp -f dir-a.inp ./$ii
  cp -f dir-b.inp ./$ii
  cp -f dir-c.inp ./$ii
  cd $ii || exit 1
  echo $ii
  echo $ii "K" >> temp.inp
  echo "h" >> charge.inp
  for i in dir-a dir-b dir-c
  do
  	  mkdir -p $i
  	  cp -f config.txt $i
  	  cp -f SYS.dat $i
  	  cp -f SSYS.dat $i
  	  cp -f energy.dat $i
  	  cp -f VH* $i
  	  cp -f NM-h.dat $i
  	  cp -f temp.inp $i
  	  cp -f charge.inp $i
  	  cp -f me.pbs $i
  	  cp -f $i.inp ./$i/direction.inp
  	  echo 'h' >> ./$i/charge.inp
  	  cd $i || exit 1
  	  ct-drift-setup-tscan.exe || exit 1
  frun="../../../../running.h.${ii}.${i}.me.pbs"
  touch $frun
  echo "rm -rf $frun" >> me.pbs
	  qsub me.pbs || { rm -f $frun; echo "***** Submission of me.pbs in hole/$ii/$i failed *****"; }
  	  cd ..
  done
  rm -f config.txt
  rm -f SYS.dat
  rm -f SSYS.dat
  rm -f energy.dat
  rm -f V*
  rm -f NM*
  rm -f charge.inp
  rm -f dir-a.inp
  rm -f dir-b.inp
  rm -f dir-c.inp
  rm -f temp.inp
  rm -f me.pbs
  cd ..
  ii=`expr $ii + $deltaT`
done
rm -f config.txt
rm -f SYS.dat
rm -f SSYS.dat
rm -f energy.dat
rm -f V*
rm -f NM*
rm -f me.pbs
rm -f dir-a.inp
rm -f dir-b.inp
rm -f dir-c.inp
cd ..
for i in dir-a dir-b dir-c
do
  echo "echo $i >> mob-h.dat" >> exp-mob.sh
  ii=$startT
  until [ $ii -gt $endT ]
  do
  	  echo "cd hole/$ii/$i || exit 1" >> exp-mob.sh
  	  echo "read tmp1 tmp2 tmp3 < exp_data.dat || tmp2=missing" >> exp-mob.sh
  	  echo "cd ../../.." >> exp-mob.sh
  	  echo "echo $ii \$tmp2 >> mob-h.dat" >> exp-mob.sh
	  ii=`expr $ii + $deltaT`
  done
done
echo "echo hole\[cm\^2\/Vs\]\:" >> exp-mob.sh
echo "cat mob-h.dat" >> exp-mob.sh
cd ..
