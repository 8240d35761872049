// Replaced by the simulated board program.
int main() { return 1; }
