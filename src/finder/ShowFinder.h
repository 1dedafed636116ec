#pragma once
// ShowFinder: compiled script 168 of the application's resources, which brings the file manager forward.

void ShowFinder();
