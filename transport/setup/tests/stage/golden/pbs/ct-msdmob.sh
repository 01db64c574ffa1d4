#!/bin/bash
echo "delta_angle is: 15"
echo "electron: [cm^2/Vs]"
cd MC-marcus/elec || exit 1
delta=15
echo $delta > delta.inp
ct-msdmob.exe || exit 1
ct-anglemob.exe || exit 1
cd ..
cp ./elec/mob-direction-all.dat ./mob-e-all.dat
cd ..
echo "hole: [cm^2/Vs]"
cd MC-marcus/hole || exit 1
delta=15
echo $delta > delta.inp
echo $delta > delta.inp
ct-msdmob.exe || exit 1
ct-anglemob.exe || exit 1
cd ..
cp ./hole/mob-direction-all.dat ./mob-h-all.dat
cd ..
