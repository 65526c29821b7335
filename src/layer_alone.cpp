// An empty program, linked with the whole of one layer and only the layers below it: a
// call from that layer into a layer above it is left undefined, and the build stops.
int main()
{
    return 0;
}
