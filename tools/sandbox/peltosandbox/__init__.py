"""The PeltoDesk sandbox payment service: HTTPS REST, a secure websocket and a control endpoint."""
