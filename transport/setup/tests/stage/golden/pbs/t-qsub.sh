cd 01 || exit 1
cd 01 || exit 1
touch ../../running.01-01.pbs
qsub 01-01.pbs || { rm -f ../../running.01-01.pbs; echo '***** Submission of 01-01.pbs failed *****'; }
cd ..
cd 02 || exit 1
touch ../../running.01-02.pbs
qsub 01-02.pbs || { rm -f ../../running.01-02.pbs; echo '***** Submission of 01-02.pbs failed *****'; }
cd ..
cd ..
cd 02 || exit 1
cd ..
echo 'Jobs for transfer integral calculation are submitted.'
