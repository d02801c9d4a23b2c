// Linked with every object of one layer and only the layers below it: the program builds only when
// the layer calls nothing above itself.
int main() {
    return 0;
}
