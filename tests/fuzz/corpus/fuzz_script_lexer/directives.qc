#exec
#call x
#forceexec y
#error
