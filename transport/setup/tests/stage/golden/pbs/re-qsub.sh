cd ./RE || exit 1
touch ../running.re-mol1-neutral.pbs
qsub re-mol1-neutral.pbs || { rm -f ../running.re-mol1-neutral.pbs; echo '***** Submission of re-mol1-neutral.pbs failed *****'; }
touch ../running.re-mol1-anion.pbs
qsub re-mol1-anion.pbs || { rm -f ../running.re-mol1-anion.pbs; echo '***** Submission of re-mol1-anion.pbs failed *****'; }
touch ../running.re-mol1-cation.pbs
qsub re-mol1-cation.pbs || { rm -f ../running.re-mol1-cation.pbs; echo '***** Submission of re-mol1-cation.pbs failed *****'; }
echo 'Jobs for RE calculation are submitted.'
cd ..
