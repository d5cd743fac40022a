# Sourced by the vemora-mpi test scripts: mpirun on this one machine, as
# root when the tests run as root (a container's CI), with more processes
# than cores, over shared memory only. Set here and nowhere in the program.
export OMPI_ALLOW_RUN_AS_ROOT=1
export OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
export OMPI_MCA_pml=ob1
export OMPI_MCA_btl=self,vader
export OMPI_MCA_mtl=^ofi
# Threads that wait sleep rather than spin: processes times threads exceed
# the cores.
export OMP_WAIT_POLICY=passive
# More processes than cores: mpirun refuses them by default.
MPIRUN="mpirun --oversubscribe"
