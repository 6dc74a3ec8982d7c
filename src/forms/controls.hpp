#pragma once

// Every control of the toolkit, one per header, for the forms that hold them.
#include "forms/button.hpp"
#include "forms/check_box.hpp"
#include "forms/control.hpp"
#include "forms/dir_list.hpp"
#include "forms/file_list.hpp"
#include "forms/label.hpp"
#include "forms/text_box.hpp"
