// Pictures of the demo's pages, for people and scripts without a display.
#include "demo/Form1.h"

#include "toolkit/Forms.h"
#include "toolkit/PageControl.h"

#include <filesystem>

std::string WriteScreenshots(TForm1* Form, const std::string& Dir)
{
    std::error_code Error;
    const std::filesystem::path Path = std::filesystem::absolute(Dir, Error);
    if (Error) throw Exception("cannot use " + Dir + ": " + Error.message());
    std::filesystem::create_directories(Path, Error);
    if (Error) throw Exception("cannot create " + Path.string() + ": " + Error.message());
    TPageControl* Pages = Form->PageControl1;
    TTabSheet* Active = Pages->ActivePage();
    try {
        for (int I = 0; I < Pages->PageCount(); ++I) {
            TTabSheet* Page = Pages->Pages(I);
            Pages->SetActivePage(Page);
            // Showing a page may post work (an editor taking its place).
            Application->ProcessMessages();
            SaveWindowImage(Form, (Path / (Page->Caption() + ".png")).string());
        }
    } catch (...) {
        Pages->SetActivePage(Active);
        throw;
    }
    Pages->SetActivePage(Active);
    return Path.string();
}
