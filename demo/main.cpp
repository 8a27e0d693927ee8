// The demonstration program.
//
//   demo                     opens the main window
//   demo --screenshot DIR    opens it off screen, writes a picture of each
//                            page into DIR (GridView.png, Inspector.png,
//                            DBGRidView.png, DBGrid.png) and exits
//   demo --reset-sample      removes the sample database first, so that
//                            this start makes it again from the original
//                            rows (with or without --screenshot)
//
// Start-up, in this order: the toolkit initialises (the drawing routines of
// the grid library have registered their clean-up while the program's
// modules were initialised); the application object is set up; the sample
// database is made ready under its alias, since the form opens its table
// while it loads (created on the first run in the per-user data folder; when
// that folder cannot be written, the demo says so and shows a copy in
// memory); the main form is created, which loads every component from its
// description, runs each one's after-loading step (Table1 opens there) and
// then FormCreate; then the message loop runs until the window is closed,
// and the registered clean-ups run last.
#include "demo/Form1.h"
#include "demo/SampleData.h"

#include "toolkit/Application.h"
#include "toolkit/Forms.h"
#include "toolkit/SysUtils.h"

#include <iostream>
#include <memory>
#include <string>

namespace {

int Usage()
{
    std::cerr << "usage: demo [--reset-sample] [--screenshot DIR]\n";
    return 2;
}

}   // namespace

int main(int argc, char** argv)
{
    bool Screenshots = false;
    bool ResetSample = false;
    std::string ShotDir;
    for (int I = 1; I < argc; ++I) {
        const std::string Arg = argv[I];
        if (Arg == "--screenshot" && I + 1 < argc) {
            Screenshots = true;
            ShotDir = argv[++I];
        } else if (Arg == "--reset-sample") {
            ResetSample = true;
        } else {
            return Usage();
        }
    }

    InitToolkit(argc, argv, /*Headless=*/Screenshots);
    Application->SetTitle("Demo");
    bool BoxedError = false;
    if (Screenshots) {
        // Nobody could close a box off screen: report it and fail the run.
        Application->SetMessageBoxFunc([&BoxedError](const std::string& Text, const std::string&, unsigned) {
            std::cerr << "demo: " << Text << "\n";
            BoxedError = true;
            return IDOK;
        });
    }

    int ExitCode = 0;
    std::unique_ptr<TSampleDatabase> Sample;
    try {
        if (ResetSample) {
            const std::string Removed = ResetSampleDatabase(DemoDataDir());
            if (Removed.empty()) std::cout << "demo: there was no sample database to remove\n";
            else std::cout << "demo: removed " << Removed << "; the sample tables are made again from the original rows\n";
        }
        Sample = std::make_unique<TSampleDatabase>(DemoDataDir());
        if (!Sample->Problem().empty()) std::cerr << "demo: " << Sample->Problem() << "\n";
        if (!Sample->Notice().empty()) std::cerr << "demo: " << Sample->Notice() << "\n";
        RegisterForm1Classes();
        Form1 = CreateForm<TForm1>(nullptr);
        Form1->Show();
        // With a window the problem is shown there too; off screen the line
        // above is the report, and the run still succeeds.
        if (!Screenshots && !Sample->Problem().empty())
            Application->MessageBox(Sample->Problem(), Application->Title(), MB_OK);
        if (!Screenshots && !Sample->Notice().empty())
            Application->MessageBox(Sample->Notice(), Application->Title(), MB_OK);
        if (Screenshots) {
            const std::string Where = WriteScreenshots(Form1, ShotDir);
            if (BoxedError) ExitCode = 1;
            else std::cout << "demo: the pictures of the pages are in " << Where << "\n";
        } else {
            Application->Run();
        }
    } catch (const std::exception& E) {
        std::cerr << "demo: " << E.what() << "\n";
        ExitCode = 1;
    }
    delete Form1;
    // The table has closed with the form; the database goes before the
    // toolkit's clean-ups.
    Sample.reset();
    RunExitProcs();
    return ExitCode;
}
