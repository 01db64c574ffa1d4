cd 01 || exit 1
echo 2 > H.dat
if [ -s 01/H.inf ]; then cat 01/H.inf >> H.dat; else echo "***** FILE 01/01/H.inf NOT FOUND! *****" >> H.dat; fi
if [ -s 02/H.inf ]; then cat 02/H.inf >> H.dat; else echo "***** FILE 01/02/H.inf NOT FOUND! *****" >> H.dat; fi
cd ..
cd 02 || exit 1
echo 0 > H.dat
cd ..
