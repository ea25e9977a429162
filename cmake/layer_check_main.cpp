// Links one layer's library whole against the layers below it; nothing runs this.
int main() { return 0; }
