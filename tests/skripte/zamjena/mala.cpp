// One small source for each folder that the static checks look at.
int mala() { return 0; }
