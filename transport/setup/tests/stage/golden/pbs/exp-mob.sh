tmp=1
av=1
err=1
cd MC-marcus || exit 1
echo > mob-e.dat
for i in -a -b -c
do
	 echo mobility\("$i"\) >> mob-e.dat
	 echo average error cm^2/Vs >> mob-e.dat
	 read tmp av err < ./elec/mob"$i".dat || { av=missing; err=; }
	 echo $av $err >> mob-e.dat
	 echo >> mob-e.dat
done
   echo mobility\(-averaged\) >> mob-e.dat
   echo average error cm^2/Vs >> mob-e.dat
   read tmp av err < ./elec/mob.dat || { av=missing; err=; }
   echo $av $err >> mob-e.dat
echo > mob-h.dat
for i in -a -b -c
do
	 echo mobility\("$i"\) >> mob-h.dat
	 echo average error cm^2/Vs >> mob-h.dat
	 read tmp av err < ./hole/mob"$i".dat || { av=missing; err=; }
	 echo $av $err >> mob-h.dat
	 echo >> mob-h.dat
done
   echo mobility\(-averaged\) >> mob-h.dat
   echo average error cm^2/Vs >> mob-h.dat
   read tmp av err < ./hole/mob.dat || { av=missing; err=; }
   echo $av $err >> mob-h.dat
cd ..
