/* The FreeType modules of the browser build (in place of FreeType's own list, which has every font
   format): TrueType fonts in the sfnt container, drawn by the smooth renderer and fitted by the
   auto-hinter, which the game's light hinting uses for TrueType. */
FT_USE_MODULE(FT_Module_Class, autofit_module_class)
FT_USE_MODULE(FT_Driver_ClassRec, tt_driver_class)
FT_USE_MODULE(FT_Module_Class, psnames_module_class)
FT_USE_MODULE(FT_Module_Class, sfnt_module_class)
FT_USE_MODULE(FT_Renderer_Class, ft_smooth_renderer_class)
