mkdir -p ./elec/track
read nnode psimu < mpi.dat && [ "$nnode" -ge 0 ] 2>/dev/null || { echo "***** No job count in mpi.dat *****"; exit 1; }
ii=1
echo "electron:"
cd elec || exit 1
until [ $ii -gt $nnode ]
do
  cp -f ./$ii/track* ./track/ && rm -rf $ii
  ii=`expr $ii + 1`
done
ct-axismob-tscan.exe || exit 1
cd ..
mkdir -p ./hole/track
read nnode psimu < mpi.dat && [ "$nnode" -ge 0 ] 2>/dev/null || { echo "***** No job count in mpi.dat *****"; exit 1; }
ii=1
echo "hole:"
cd hole || exit 1
until [ $ii -gt $nnode ]
do
  cp -f ./$ii/track* ./track/ && rm -rf $ii
  ii=`expr $ii + 1`
done
ct-axismob-tscan.exe || exit 1
cd ..
