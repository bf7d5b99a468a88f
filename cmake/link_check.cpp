// The program a layer's link check links; the layer itself is linked whole
// beside it, so every symbol the layer uses must resolve.
int main() { return 0; }
