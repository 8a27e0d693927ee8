// The demo's sample data: the areas its animals live in (the small table
// the animals look up) and a few pictures of them, drawn here so that the
// program carries its sample data with it.
#pragma once

#include <string>
#include <vector>

struct TSampleArea {
    int Id;
    const char* Name;
};

// The rows of the lookup table, by id.
const std::vector<TSampleArea>& SampleAreas();

// The number of sample pictures, and picture Index (0-based, taken modulo
// the count) as the bytes of a 32 x 32, 24-bit BMP file.
int SamplePictureCount();
std::string SamplePictureBmp(int Index);
