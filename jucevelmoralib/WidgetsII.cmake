# Knobs and faders, combo boxes, text boxes and circular buttons.
add_library(harven_widgets_ii STATIC
  src/widgets/ApplyParametersAttribute.cpp
  src/widgets/Slider.cpp
  src/widgets/TextBox.cpp
  src/widgets/TextBoxControlled.cpp
  src/widgets/Combobox.cpp)
target_link_libraries(harven_widgets_ii PUBLIC harven_uibuilder PRIVATE harven_warnings)
