#pragma once
// Registers the services' component classes so that content can name them.
void RegisterServicesPlatformClasses();
