// Placeholder until the test helpers land.
