#pragma once
// The demo auction set that the `fakesite` program serves: routes.ini in a folder names the pages.
//
//   # comment                    ; comments start with # or ;
//   [Maker]                      ; US, UK, Canada, Australia, Maker, or "any" (also before any section)
//   GET /OSVN.txt = OSVN.txt     ; METHOD PATH = FILE   (METHOD * for any; PATH ending in * is a prefix)
//
// A FILE ending in ".http" is a whole reply (status line, headers, empty line, body) sent as it is;
// any other file is the body of a 200 reply whose Content-Type follows its extension. Files are read
// at each request, and these placeholders in them are replaced:
//   {{http:SITE}} {{https:SITE}}    the site's host, "127.0.0.1:port"
//   {{time:ZONE:SECONDS:FORMAT}}    now plus SECONDS in the time zone ZONE ("UTC", "America/Los_Angeles"),
//                                   written by QDateTime's FORMAT ("dddd, MMM dd, yyyy HH:mm:ss t")
#include "fakesite/FakeSite.h"

namespace fakesite {

// The committed demo set: the folder "demo" of the tests' data.
QString demoFolder();
// Adds the routes of `folder`/routes.ini to `site`. A list that cannot be read, has a malformed line
// or names a missing file adds nothing and returns false with a reason (file and line).
bool loadDemoRoutes(FakeSite& site, const QString& folder, QString* error = nullptr);

} // namespace fakesite
